// SPDX-License-Identifier: GPL-2.0-or-later
// The network object on real links: nemorak-sim on a pseudo-terminal (or behind a TCP port as a
// serial device server or a Modbus TCP gateway), the port mapped to it by the "ComPort<n>"
// setting, identified, searched and installed over the line; a connection whose line is
// unplugged goes to "no response" and comes back by itself when the line is back.
#include "NetworkFixture.h"

#include "SimProcess.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"

#include <QTemporaryDir>

#include <cerrno>

namespace {
class NetworkOverPtyTest : public NetworkFixture
{
protected:
    void TearDown() override
    {
        sim.stop();
        NetworkFixture::TearDown();
    }
    SimProcess sim;
};
} // namespace

TEST_F(NetworkOverPtyTest, SearchAndInstallOverTheMappedLine)
{
    ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak NT"), QStringLiteral("--address"),
                                             QStringLiteral("2"), QStringLiteral("--tag"), QStringLiteral("NT-2")}))
        << qPrintable(sim.error());
    Network->setLinkFactory({}); // the real serial layer
    Pellorin->setSetting(QStringLiteral("ComPort5"), sim.ptyPath());
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM5:"));
    lines[5] = QStringLiteral("\t\t\tNone");
    lines[13] = QStringLiteral("\t\t\t300");
    lines[15] = QStringLiteral("\t\t\t0");
    writeTree(lines);
    Network->LoadNetwork();
    ASSERT_EQ(Network->SearchRange(0, 1, 3), 1) << qPrintable(Network->openError());
    EXPECT_EQ(Network->devicePath(), sim.ptyPath());
    EXPECT_FALSE(Network->Port->IsOpen());
    const QList<int> devices = Network->devicesOf(0);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(Network->lineAt(devices.first()), QStringLiteral("\tTag: NT-2"));
    ASSERT_TRUE(Network->InstallDevice(devices.first()));
    EXPECT_EQ(Network->valueAt(devices.first(), 8), QStringLiteral("Installed: True"));
    EXPECT_EQ(Network->valueAt(devices.first(), 5), QStringLiteral("Model: Nemorak NT"));
}

TEST_F(NetworkOverPtyTest, AMappedPathThatDoesNotExistIsReported)
{
    Network->setLinkFactory({});
    const QString missing = tree.root() + QStringLiteral("no-such-line");
    Pellorin->setSetting(QStringLiteral("ComPort1"), missing);
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM1:")));
    Network->LoadNetwork();
    EXPECT_EQ(Network->SearchRange(0, 1, 2), -1);
    // the operating system's reason, said once
    EXPECT_EQ(Network->openError(), QStringLiteral("Cannot open ") + missing + QStringLiteral(" (COM1:): ")
                                        + qt_error_string(ENOENT));
}

namespace {
/// The same connection over a pseudo-terminal (its stable link path), RTU over TCP and Modbus TCP.
class NetworkOverLinksTest : public NetworkOverPtyTest, public ::testing::WithParamInterface<const char *>
{
};
} // namespace

TEST_P(NetworkOverLinksTest, AnUnpluggedLineIsNoResponseAndComesBackOnlineByItself)
{
    const QString line = QString::fromLatin1(GetParam());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString linkPath = folder.filePath(QStringLiteral("ttyUSB-nemorak"));
    QStringList args{QStringLiteral("--address"), QStringLiteral("2"), QStringLiteral("--tag"), QStringLiteral("FV-2")};
    args << (line == u"pty" ? QStringList{QStringLiteral("--pty-link"), linkPath}
                            : QStringList{QStringLiteral("--") + line, QStringLiteral("0")});
    ASSERT_TRUE(sim.start(tree.binFolder(), args)) << qPrintable(sim.error());
    const QString address = line == u"pty" ? linkPath : QStringLiteral("%1://127.0.0.1:%2").arg(line).arg(sim.tcpPort());
    Network->setLinkFactory({}); // the links the configurator makes
    Pellorin->setSetting(QStringLiteral("ComPort5"), address);
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM5:"));
    lines[5] = QStringLiteral("\t\t\tNone");
    lines[13] = QStringLiteral("\t\t\t200");
    lines[15] = QStringLiteral("\t\t\t1");
    writeTree(lines);
    Network->LoadNetwork();
    QObject window;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM5:"), 2, &window), ConnectSequence::Result::Connected)
        << qPrintable(Network->openError());
    QList<bool> reports;
    QObject::connect(Kernal, &TFormKernal::respondingChanged, &window, [&reports](bool r) { reports << r; });

    ASSERT_EQ(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
    ASSERT_TRUE(waitFor([&] { return !reports.isEmpty(); }, 30000));
    EXPECT_EQ(reports, QList<bool>{false});
    EXPECT_TRUE(DeviceCfg->Identified) << "the connection stays";
    EXPECT_TRUE(Network->Port->IsOpen());
    EXPECT_FALSE(Network->Port->LinkUp());
    const QString reopen = QStringLiteral("Cannot reopen %1 (COM5:)").arg(address);
    EXPECT_TRUE(logText().contains(reopen)) << qPrintable(logText());

    ASSERT_EQ(sim.command(QStringLiteral("plug")), QStringLiteral("ok"));
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }, 30000));
    EXPECT_EQ(reports.at(1), true);
    EXPECT_TRUE(Kernal->Responding());
    EXPECT_TRUE(Network->Port->LinkUp());
    EXPECT_TRUE(logText().contains(QStringLiteral("Reopened %1 (COM5:)").arg(address))) << qPrintable(logText());
}

INSTANTIATE_TEST_SUITE_P(Links, NetworkOverLinksTest, ::testing::Values("pty", "tcp", "modbus-tcp"),
                         [](const auto &info) {
                             const QByteArray p(info.param);
                             return p == "pty" ? std::string("Pty") : p == "tcp" ? std::string("RtuOverTcp") : std::string("ModbusTcp");
                         });
