// SPDX-License-Identifier: GPL-2.0-or-later
// The connection stays what it is said to be, against the simulated valves in-process:
//  - a search or an install while a device is connected identifies the others beside it (the
//    live configuration, the health reader, the open port and the polling stay), and records
//    only what each device itself answered;
//  - a connect that fails over an earlier connection ends fully offline, saying why;
//  - a device that stops answering is reported by the queue after a few dead cycles, polled
//    less often meanwhile, and reported again when it answers.
#include "NetworkFixture.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"

#include <QElapsedTimer>
#include <QFile>

namespace {
class ConnectionStateTest : public NetworkFixture
{
protected:
    /// A "Nemorak 3" (FV-3, serial NK3-204517) at 5 and a "Nemorak II" (PV-2, serial
    /// NK2-118260) at 6 on COM2:, short time-outs, and FV-3 connected.
    void connectBesideAnother()
    {
        buildBus({device(QStringLiteral("Nemorak 3"), 5, QStringLiteral("FV-3")),
                  device(QStringLiteral("Nemorak II"), 6, QStringLiteral("PV-2"))});
        QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
        lines[13] = QStringLiteral("\t\t\t100");
        lines[15] = QStringLiteral("\t\t\t0");
        writeTree(lines);
        Network->LoadNetwork();
        ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window), ConnectSequence::Result::Connected);
        reader = HealthReader;
        ASSERT_TRUE(waitFor([] { return HealthReader->alarmMask() != 0; }));
    }
    /// The connection to FV-3 as it was made.
    void expectStillConnected()
    {
        EXPECT_TRUE(DeviceCfg->Identified);
        EXPECT_EQ(DeviceCfg->TagName, QStringLiteral("FV-3"));
        EXPECT_EQ(DeviceCfg->Model, QStringLiteral("Nemorak 3"));
        EXPECT_EQ(DeviceCfg->SerialNumber, QStringLiteral("NK3-204517"));
        EXPECT_EQ(DeviceCfg->DeviceAddress, 5);
        EXPECT_GT(DeviceCfg->LineCount, 100) << "the live table is still the merged one";
        EXPECT_TRUE(Network->Port->IsOpen());
        EXPECT_EQ(HealthReader, reader);
        EXPECT_TRUE(Pellorin->Online);
        // the queue polls the connected device again
        const quint64 cycles = Kernal->cycleCount();
        EXPECT_TRUE(waitFor([cycles] { return Kernal->cycleCount() > cycles + 1; }));
        EXPECT_TRUE(Kernal->Responding());
    }
    QObject window;
    TqnHealthStatusReader *reader = nullptr;
};
} // namespace

TEST_F(ConnectionStateTest, SearchAndInstallWhileConnectedLeaveTheConnectionAlone)
{
    connectBesideAnother();
    ASSERT_EQ(Network->SearchRange(0, 5, 7), 2);
    expectStillConnected();
    // each node carries what its own device answered
    const QList<int> devices = Network->devicesOf(0);
    ASSERT_EQ(devices.size(), 2);
    struct Expected
    {
        const char *tag, *version, *serial, *model;
    };
    const Expected expected[] = {{"FV-3", "03.20", "NK3-204517", "Nemorak 3"}, {"PV-2", "02.14", "NK2-118260", "Nemorak II"}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const int d = devices.at(k);
        EXPECT_EQ(Network->lineAt(d), QStringLiteral("\tTag: ") + QLatin1String(expected[k].tag));
        EXPECT_EQ(Network->lineAt(d + 3), QStringLiteral("\t\tVersion: ") + QLatin1String(expected[k].version));
        EXPECT_EQ(Network->lineAt(d + 4), QStringLiteral("\t\tValve serial: ") + QLatin1String(expected[k].serial));
        EXPECT_EQ(Network->lineAt(d + 5), QStringLiteral("\t\tModel: ") + QLatin1String(expected[k].model));
    }

    ASSERT_TRUE(Network->InstallDevice(devices.at(1)));
    expectStillConnected();
    EXPECT_EQ(Network->lineAt(devices.at(1) + 8), QStringLiteral("\t\tInstalled: True"));
    EXPECT_EQ(Network->lineAt(devices.at(1) + 4), QStringLiteral("\t\tValve serial: NK2-118260"));
}

TEST_F(ConnectionStateTest, ASearchOfAnotherPortWhileConnectedUsesAPortOfItsOwn)
{
    connectBesideAnother();
    QStringList lines = Network->NetworkLines + TqnNetwork::portSubtree(QStringLiteral("COM4:"));
    lines[18 + 13] = QStringLiteral("\t\t\t100");
    lines[18 + 15] = QStringLiteral("\t\t\t0");
    ASSERT_TRUE(Network->SaveLines(lines));
    linkRequests.clear();
    EXPECT_EQ(Network->SearchRange(Network->findPort(QStringLiteral("COM4:")), 6, 6), 1);
    EXPECT_TRUE(linkRequests.join(u' ').startsWith(QStringLiteral("4=")));
    EXPECT_EQ(Network->Port->ComNumber(), 2);
    expectStillConnected();
}

TEST_F(ConnectionStateTest, AnUnsupportedDeviceIsRecordedWithItsOwnVersion)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 5, QStringLiteral("FV-3")),
              device(QStringLiteral("Nemorak II"), 6, QStringLiteral("OLD"))});
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM2:")));
    Network->LoadNetwork();
    Pellorin->SupportedVersions = QStringList({QStringLiteral("03.20")});
    // the supported one first, so that its version and model would be at hand
    ASSERT_EQ(Network->SearchRange(0, 5, 6), 2);
    const int old = Network->devicesOf(0).at(1);
    EXPECT_EQ(Network->lineAt(old), QStringLiteral("\tTag: OLD"));
    EXPECT_EQ(Network->lineAt(old + 3), QStringLiteral("\t\tVersion: 02.14"));
    EXPECT_EQ(Network->lineAt(old + 4), QStringLiteral("\t\tValve serial: Unknown"));
    EXPECT_EQ(Network->lineAt(old + 5), QStringLiteral("\t\tModel: Nemorak II"));
}

TEST_F(ConnectionStateTest, AFailedConnectOverAConnectionEndsOffline)
{
    struct Case
    {
        const char *name;
        int address;
        std::function<void()> arrange;
        ConnectSequence::Result result;
        QString message;
    };
    const QList<Case> cases = {
        {"no answer", 9, [] {}, ConnectSequence::Result::IdentifyFailed,
         QStringLiteral("No answer from address 9 on COM2:")},
        {"unsupported", 6,
         [] { Pellorin->SupportedVersions = QStringList({QStringLiteral("03.20")}); },
         ConnectSequence::Result::NotSupported, QStringLiteral("Selected device is not supported at this time.")},
        {"no definition", 6,
         [this] { QFile::remove(tree.path(QStringLiteral("Definitions/Nemorak II 02.14r"))); },
         ConnectSequence::Result::MissingDefinition, QString()},
        {"no template", 6,
         [this] { QFile::remove(tree.path(QStringLiteral("Templates/Standard/Nemorak II 02.14.stf"))); },
         ConnectSequence::Result::NoTemplate, QString()},
    };
    const QStringList supported = Pellorin->SupportedVersions;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connectBesideAnother();
        c.arrange();
        QString message;
        EXPECT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), c.address, &window, &message), c.result);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message);
        }
        if (c.result == ConnectSequence::Result::MissingDefinition) {
            EXPECT_EQ(message, QStringLiteral("Device definition file (") + Pellorin->DefinitionsFolder
                                   + QStringLiteral("Nemorak II 02.14r) not found!"));
        }
        EXPECT_FALSE(Pellorin->Online);
        EXPECT_FALSE(DeviceCfg->Identified);
        EXPECT_TRUE(DeviceCfg->TagName.isEmpty());
        EXPECT_FALSE(Network->Port->IsOpen());
        EXPECT_EQ(HealthReader, nullptr);
        EXPECT_EQ(Kernal->State(), ksOff);
        EXPECT_TRUE(logText().contains(QStringLiteral("Connect to address %1 on COM2: failed").arg(c.address)));
        // the files a case removed come back for the next
        QFile::copy(InstallTree::sourceDataFolder() + QStringLiteral("/Definitions/Nemorak II 02.14r"),
                    tree.path(QStringLiteral("Definitions/Nemorak II 02.14r")));
        QFile::copy(InstallTree::sourceDataFolder() + QStringLiteral("/Templates/Standard/Nemorak II 02.14.stf"),
                    tree.path(QStringLiteral("Templates/Standard/Nemorak II 02.14.stf")));
        Pellorin->SupportedVersions = supported;
    }
}

TEST_F(ConnectionStateTest, ADeviceThatStopsAnsweringIsReportedPolledLessAndFoundAgain)
{
    connectBesideAnother();
    QList<bool> reports;
    QObject::connect(Kernal, &TFormKernal::respondingChanged, &window, [&reports](bool r) { reports << r; });
    int requests = 0;
    bus->setTrace([&requests](bool sent, const QByteArray &) { requests += sent ? 0 : 1; });
    const quint64 before = Kernal->cycleCount();
    bus->faults().silent = true;
    ASSERT_TRUE(waitFor([&] { return reports.size() == 1; }, 30000));
    EXPECT_EQ(reports.at(0), false);
    EXPECT_FALSE(Kernal->Responding());
    EXPECT_GE(Kernal->cycleCount() - before, quint64(TFormKernal::kDeadCycles));
    // a dead cycle ends at its first unanswered read (no retries here): the rest of the cycle
    // under way, then one read per dead cycle, not all five of the reader's
    EXPECT_LE(requests, 4 + TFormKernal::kDeadCycles);
    EXPECT_TRUE(DeviceCfg->Identified) << "the connection itself stays";

    // backed off: one probing read per cycle, the cycles at least the back-off rest apart
    QElapsedTimer clock;
    clock.start();
    const quint64 probing = Kernal->cycleCount();
    requests = 0;
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() >= probing + 2; }, 30000));
    EXPECT_GE(clock.elapsed(), TFormKernal::kBackOffRestMs);
    EXPECT_LE(requests, 2);

    bus->setTrace({});
    bus->faults().silent = false;
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }, 30000));
    EXPECT_EQ(reports.at(1), true);
    EXPECT_TRUE(Kernal->Responding());

    // a new connection starts out responding
    bus->faults().silent = true;
    ASSERT_TRUE(waitFor([&] { return !Kernal->Responding(); }, 30000));
    bus->faults().silent = false;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window), ConnectSequence::Result::Connected);
    EXPECT_TRUE(Kernal->Responding());
}
