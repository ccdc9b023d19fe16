// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's own port and identification against the simulated valves: in-process
// (the bus as the peer of an in-process link) and over nemorak-sim's pseudo-terminal through
// both serial layers, in RTU and ASCII, with the silent and drop faults.
#include "InstallTree.h"
#include "SimProcess.h"

#include "comms/InProcessLink.h"
#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"
#include "network/DeviceIdentifier.h"
#include "simulator/SimLinkPeer.h"
#include "simulator/SimSetup.h"

#include <gtest/gtest.h>

namespace {
// One row per simulated valve: the model and version strings the identification must report, and
// the bus address it answers on.
struct Model
{
    const char *model;
    const char *version;
    int address;
};
// Four valves at the distinct addresses 11, 22, 33 and 44, so address 99 in IdentifiesEachModel
// reaches no device.
const Model kModels[] = {
    {"Nemorak 3", "03.20", 11}, {"Nemorak II", "02.14", 22}, {"Nemorak NT", "01.08", 33}, {"Nemorak NTJ", "00.21", 44}};

// Builds one setup per row of kModels, in table order, with the tag "TAG-<address>" (address 22
// gives "TAG-22"); the tests expect this same format back from the identification.
QList<SimDeviceSetup> allModels()
{
    QList<SimDeviceSetup> deviceSetups;
    for (const Model &m : kModels) {
        SimDeviceSetup s;
        s.model = QString::fromLatin1(m.model);
        s.version = QString::fromLatin1(m.version);
        s.address = static_cast<quint8>(m.address);
        s.tag = QStringLiteral("TAG-%1").arg(m.address);
        deviceSetups.append(s);
    }
    return deviceSetups;
}

/// A port, the live configuration and the identification, as the configurator holds them.
struct Master
{
    // With a 200 ms wait and 2 retries, a read to a device that never answers costs three
    // requests; ASilentDeviceIsDeadAfterTheRetries counts exactly that.
    explicit Master(const QString &binFolder)
        : context(binFolder)
    {
        live.SetFolders(context.DefinitionsFolder, context.StandardTemplatesFolder);
        DeviceIdentifier::bindPort(port, live);
        port.setWaitForResponseTime(200);
        port.setRetryCount(2);
    }
    // Members are built in declaration order, so context, live and port already exist when
    // identifier's initialiser takes them.
    TqnPellorin context;
    TqnDeviceCfg live{QString()};
    TqnModbusPort port;
    DeviceIdentifier identifier{port, live, context};
};

// Each run builds a bus of all four models in the parameter's framing, puts a SimLinkPeer in front
// of it and links a Master's port to that peer in-process.
class PortInProcessTest : public ::testing::TestWithParam<SimFraming>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        QString error;
        bus = SimSetup::buildBus(allModels(), GetParam(), tree.binFolder(), 3, error);
        ASSERT_TRUE(bus) << qPrintable(error);
        peer = std::make_unique<SimLinkPeer>(*bus);
        master = std::make_unique<Master>(tree.binFolder());
        master->port.setLink(std::make_unique<InProcessLink>(peer.get()));
        // The port's frame kind matches the bus framing: an ASCII bus gets fkASCII, every other
        // value gets fkRTU.
        master->port.Packet()->setFrameKind(GetParam() == SimFraming::Ascii ? fkASCII : fkRTU);
        ASSERT_TRUE(master->port.Open());
    }
    InstallTree tree;
    // Members are destroyed in reverse order, so master (whose link points at peer) goes first,
    // then peer (built on *bus), then bus.
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimLinkPeer> peer;
    std::unique_ptr<Master> master;
};
} // namespace

TEST_P(PortInProcessTest, IdentifiesEachModel)
{
    for (const Model &m : kModels) {
        SCOPED_TRACE(m.model);
        ASSERT_TRUE(master->identifier.Identify(m.address)) << qPrintable(master->identifier.describe());
        EXPECT_EQ(master->live.Model, QString::fromLatin1(m.model));
        EXPECT_EQ(master->live.Version, QString::fromLatin1(m.version));
        EXPECT_EQ(master->live.TagName, QStringLiteral("TAG-%1").arg(m.address));
        // The expected definition file is the definitions folder plus "<model> <version>r", for
        // example "Nemorak II 02.14r".
        EXPECT_EQ(master->live.DefinitionFile, master->context.DefinitionsFolder + QStringLiteral("%1 %2r").arg(QString::fromLatin1(m.model), QString::fromLatin1(m.version)));
        // Only "Nemorak 3" is expected to keep its version at register 1250; the other three
        // models expect 600.
        EXPECT_EQ(master->live.VersionRegister, QString::fromLatin1(m.model) == u"Nemorak 3" ? 1250 : 600);
        // Typed reads by the loaded definition see the device's own values.
        double supply = 0;
        ASSERT_TRUE(master->port.ReadFloat(master->live.FindRegister(QStringLiteral("SUPPLY_PRESS")), supply));
        // The expected value comes straight from the device's memory, so this checks the
        // definition's register number and the float decoding together.
        EXPECT_FLOAT_EQ(supply, bus->device(static_cast<quint8>(m.address))->memory().number(QStringLiteral("SUPPLY_PRESS")));
        EXPECT_EQ(master->port.Health(), thStrong);
    }
    EXPECT_FALSE(master->identifier.Identify(99));
    EXPECT_EQ(master->identifier.outcome(), DeviceIdentifier::Outcome::NoAnswer);
}

TEST_P(PortInProcessTest, ASilentDeviceIsDeadAfterTheRetries)
{
    ASSERT_TRUE(master->identifier.Identify(11));
    const int reg = master->live.FindRegister(QStringLiteral("SUPPLY_PRESS"));
    // Requests are counted from this point, so the difference below covers only the failing read.
    bus->faults().silent = true;
    const int before = bus->counters().requests;
    double value = -1;
    EXPECT_FALSE(master->port.ReadFloat(reg, value));
    EXPECT_EQ(master->port.Health(), thDead);
    // One first try plus the two retries from Master's setRetryCount(2) gives 3.
    EXPECT_EQ(bus->counters().requests - before, 3) << "the first try and two retries";
    // After the device answers again, health goes back to thStrong: thDead is not kept once a read
    // succeeds.
    bus->faults().silent = false;
    EXPECT_TRUE(master->port.ReadFloat(reg, value));
    EXPECT_EQ(master->port.Health(), thStrong);
}

TEST_P(PortInProcessTest, DropsAndCorruptionNeverGiveAWrongValue)
{
    ASSERT_TRUE(master->identifier.Identify(22));
    SimDevice *device = bus->device(22);
    const int supplyReg = master->live.FindRegister(QStringLiteral("SUPPLY_PRESS"));
    const int unitReg = master->live.FindRegister(QStringLiteral("UNIT_Ppro"));
    const double supply = device->memory().number(QStringLiteral("SUPPLY_PRESS"));
    const double unit = device->memory().number(QStringLiteral("UNIT_Ppro"));
    // A 30 ms wait keeps the lost requests of 120 reads short.
    master->port.setWaitForResponseTime(30);
    bus->faults().drop = 0.3;
    int ok = 0, weak = 0, failed = 0;
    for (int i = 0; i < 60; ++i) {
        // The first 30 rounds see drops only; from round 30 a 20 % corruption rate is added on top
        // of them.
        if (i == 30)
            bus->faults().corrupt = 0.2;
        double f = -1;
        quint16 w = 0;
        const bool fOk = master->port.ReadFloat(supplyReg, f);
        if (fOk) {
            // Any read the port reports as good must carry the device's exact value, so no
            // corrupted answer may be accepted.
            EXPECT_FLOAT_EQ(f, supply);
            // Counts float reads that succeeded with health thWeak; the message below reads this
            // as reads that needed a retry.
            weak += master->port.Health() == thWeak;
        }
        const bool wOk = master->port.ReadWord(unitReg, w);
        if (wOk) {
            EXPECT_EQ(w, unit);
        }
        ok += fOk + wOk;
        failed += !fOk + !wOk;
    }
    // 60 rounds of two reads give 120 reads; more than 80 must succeed.
    EXPECT_GT(ok, 80) << "most reads succeed within the retries";
    EXPECT_GT(weak, 0) << "some needed a retry";
    EXPECT_EQ(ok + failed, 120);
}

INSTANTIATE_TEST_SUITE_P(Framings, PortInProcessTest, ::testing::Values(SimFraming::Rtu, SimFraming::Ascii),
                         [](const auto &info) { return info.param == SimFraming::Rtu ? "RTU" : "ASCII"; });

// No shared state: each test starts its own simulator process per framing.
class PortOverPty : public ::testing::TestWithParam<LinkFactory::SerialKind>
{
};

TEST_P(PortOverPty, IdentifiesEachModelInBothFramings)
{
    InstallTree tree;
    ASSERT_TRUE(tree.isValid());
    for (const char *mode : {"rtu", "ascii"}) {
        SCOPED_TRACE(mode);
        // The first device goes through --model, --address and --tag, with no version; each later
        // one goes through --add "address,model,version,tag", for example "22,Nemorak
        // II,02.14,TAG-22".
        QStringList args{QStringLiteral("--mode"), QString::fromLatin1(mode), QStringLiteral("--pace"), QStringLiteral("--baud"),
                         QStringLiteral("38400")};
        const QList<SimDeviceSetup> deviceSetups = allModels();
        args << QStringLiteral("--model") << deviceSetups[0].model << QStringLiteral("--address") << QString::number(deviceSetups[0].address)
             << QStringLiteral("--tag") << deviceSetups[0].tag;
        for (int i = 1; i < deviceSetups.size(); ++i)
            args << QStringLiteral("--add") << QStringLiteral("%1,%2,%3,%4").arg(deviceSetups[i].address).arg(deviceSetups[i].model, deviceSetups[i].version, deviceSetups[i].tag);
        SimProcess sim;
        ASSERT_TRUE(sim.start(tree.binFolder(), args)) << qPrintable(sim.error());

        Master master(tree.binFolder());
        master.port.setLink(LinkFactory::createSerial(sim.ptyPath(), GetParam()));
        // The baud rate matches the --baud 38400 given to the simulator.
        master.port.setBaud(38400);
        master.port.Packet()->setFrameKind(QByteArray(mode) == "ascii" ? fkASCII : fkRTU);
        ASSERT_TRUE(master.port.Open()) << qPrintable(master.port.LastError());
        for (const SimDeviceSetup &s : deviceSetups) {
            SCOPED_TRACE(qPrintable(s.model));
            ASSERT_TRUE(master.identifier.Identify(s.address)) << qPrintable(master.identifier.describe());
            EXPECT_EQ(master.live.Model, s.model);
            EXPECT_EQ(master.live.Version, s.version);
            EXPECT_EQ(master.live.TagName, s.tag);
        }
        // The silent fault, switched on while running, leaves the port dead after its retries.
        ASSERT_EQ(sim.command(QStringLiteral("fault silent on")), QStringLiteral("ok"));
        QString text;
        // Register 616 is read as a string; the check after the fault is cleared expects the tag
        // of the last device identified (TAG-44).
        EXPECT_FALSE(master.port.ReadString(616, text));
        EXPECT_EQ(master.port.Health(), thDead);
        ASSERT_EQ(sim.command(QStringLiteral("fault silent off")), QStringLiteral("ok"));
        EXPECT_TRUE(master.port.ReadString(616, text));
        EXPECT_EQ(text, deviceSetups.last().tag);
        // Closing and stopping inside the loop lets the next framing start on a fresh simulator
        // and a fresh port.
        master.port.Close();
        sim.stop();
    }
}

// Both serial layers run the same test, named Posix and Qt.
INSTANTIATE_TEST_SUITE_P(SerialLayers, PortOverPty,
                         ::testing::Values(LinkFactory::SerialKind::Posix, LinkFactory::SerialKind::Qt),
                         [](const auto &info) { return info.param == LinkFactory::SerialKind::Posix ? "Posix" : "Qt"; });
