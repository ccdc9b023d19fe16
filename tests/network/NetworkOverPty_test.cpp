// SPDX-License-Identifier: GPL-2.0-or-later
// The network object on a real serial layer: nemorak-sim on a pseudo-terminal, the port mapped
// to it by the "ComPort<n>" setting, identified, searched and installed over the line.
#include "NetworkFixture.h"

#include "SimProcess.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TqnNetwork.h"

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
