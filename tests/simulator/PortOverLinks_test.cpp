// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's port against nemorak-sim over every kind of link: its pseudo-terminal
// through both serial layers (RTU and ASCII), RTU and ASCII frames over TCP (a serial device
// server), and Modbus TCP (a gateway). Over each: identification, reads and writes; a run with
// 30 % of the requests dropped and 30 % of the answers corrupted that never yields a wrong
// value; the line unplugged and plugged back under the same name, recovered by the port by
// itself; and the line going away in the middle of an answer.
#include "InstallTree.h"
#include "SimProcess.h"

#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"
#include "network/DeviceIdentifier.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The one simulated valve answers at address 5. The 200 ms port wait also bounds the timing tests:
// an unplugged read must end within 600 ms, and a line lost mid-answer within 200 ms.
constexpr int kAddress = 5;
constexpr quint32 kTimeOutMs = 200;

// name becomes the test's suffix, line picks the simulator's transport, ascii picks the framing on
// both ends, and serial is passed to LinkFactory::create.
struct LinkCase
{
    const char *name;
    const char *line;   ///< "pty", "tcp" or "modbus-tcp"
    bool ascii;
    LinkFactory::SerialKind serial;
};

const LinkCase kCases[] = {
    {"PtyPosix", "pty", false, LinkFactory::SerialKind::Posix},
    {"PtyQt", "pty", false, LinkFactory::SerialKind::Qt},
    {"PtyPosixAscii", "pty", true, LinkFactory::SerialKind::Posix},
    {"RtuOverTcp", "tcp", false, LinkFactory::SerialKind::Posix},
    {"AsciiOverTcp", "tcp", true, LinkFactory::SerialKind::Posix},
    {"ModbusTcp", "modbus-tcp", false, LinkFactory::SerialKind::Posix},
};

class PortOverLinks : public ::testing::TestWithParam<LinkCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(folder.isValid());
        const LinkCase &c = GetParam();
        const QString line = QString::fromLatin1(c.line);
        QStringList args{QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--address"),
                         QString::number(kAddress), QStringLiteral("--tag"), QStringLiteral("FV-5"),
                         QStringLiteral("--seed"), QStringLiteral("11")};
        if (c.ascii)
            args << QStringLiteral("--mode") << QStringLiteral("ascii");
        // The pty link gets a name inside a temporary folder; network lines start with "--tcp 0"
        // or "--modbus-tcp 0", and the port the simulator opened is read back from sim.tcpPort().
        const QString linkPath = folder.filePath(QStringLiteral("ttyNEMO"));
        if (line == u"pty")
            args << QStringLiteral("--pty-link") << linkPath;
        else
            args << QStringLiteral("--") + line << QStringLiteral("0");
        ASSERT_TRUE(sim.start(tree.binFolder(), args)) << qPrintable(sim.error());
        address = line == u"pty" ? linkPath : QStringLiteral("%1://127.0.0.1:%2").arg(line).arg(sim.tcpPort());

        live.SetFolders(context.DefinitionsFolder, context.StandardTemplatesFolder);
        DeviceIdentifier::bindPort(port, live);
        port.setLink(LinkFactory::create(LinkAddress::parse(address), c.serial));
        port.setBaud(115200);
        port.setWaitForResponseTime(kTimeOutMs);
        port.setRetryCount(2);
        port.Packet()->setFrameKind(c.ascii ? fkASCII : fkRTU);
        ASSERT_TRUE(port.Open()) << qPrintable(port.LastError());
        // Identification runs in SetUp, so every test starts with the definition loaded;
        // FindRegister returning a negative number fails the setup.
        ASSERT_TRUE(identifier.Identify(kAddress)) << qPrintable(identifier.describe());
        supplyRegister = live.FindRegister(QStringLiteral("SUPPLY_PRESS"));
        unitRegister = live.FindRegister(QStringLiteral("UNIT_Ppro"));
        ASSERT_GE(supplyRegister, 0);
        ASSERT_GE(unitRegister, 0);
    }
    // The port is closed before the simulator stops.
    void TearDown() override
    {
        port.Close();
        sim.stop();
    }
    /// The simulator's own value of a register.
    QString simValue(const QString &name) { return sim.command(QStringLiteral("get ") + name).section(u'=', 1); }

    InstallTree tree;
    QTemporaryDir folder;
    SimProcess sim;
    QString address;
    // context needs tree.binFolder(), which works because tree is declared, and so built, first.
    TqnPellorin context{tree.binFolder()};
    TqnDeviceCfg live{QString()};
    TqnModbusPort port;
    DeviceIdentifier identifier{port, live, context};
    int supplyRegister = -1;
    int unitRegister = -1;
};

TEST_P(PortOverLinks, IdentifiesReadsAndWrites)
{
    EXPECT_EQ(live.Model, QStringLiteral("Nemorak 3"));
    EXPECT_EQ(live.TagName, QStringLiteral("FV-5"));
    double supply = 0;
    ASSERT_TRUE(port.ReadFloat(supplyRegister, supply));
    EXPECT_FLOAT_EQ(static_cast<float>(supply), simValue(QStringLiteral("SUPPLY_PRESS")).toFloat());
    ASSERT_TRUE(port.WriteFloat(supplyRegister, 72.5f));
    // The write is checked against the simulator's own memory, not read back through the port.
    EXPECT_EQ(simValue(QStringLiteral("SUPPLY_PRESS")), QStringLiteral("72.5"));
    // The tag at register 1266 is changed to "FV-501" and read back through the port.
    ASSERT_TRUE(port.WriteString(1266, QStringLiteral("FV-501")));
    QString tag;
    ASSERT_TRUE(port.ReadString(1266, tag));
    EXPECT_EQ(tag, QStringLiteral("FV-501"));
    EXPECT_EQ(port.Health(), thStrong);
}

TEST_P(PortOverLinks, DropsAndCorruptionNeverGiveAWrongValue)
{
    const double supply = simValue(QStringLiteral("SUPPLY_PRESS")).toDouble();
    const quint16 unit = static_cast<quint16>(simValue(QStringLiteral("UNIT_Ppro")).toUInt());
    ASSERT_EQ(sim.command(QStringLiteral("fault drop 30%")), QStringLiteral("ok"));
    ASSERT_EQ(sim.command(QStringLiteral("fault corrupt 30%")), QStringLiteral("ok"));
    // Longer waits and three retries give each read more chances against 30 % drops and 30 %
    // corruption.
    port.setWaitForResponseTime(100);
    port.setRetryCount(3);
    int ok = 0, weak = 0, failed = 0;
    for (int i = 0; i < 30; ++i) {
        double f = -1;
        quint16 w = 0;
        if (port.ReadFloat(supplyRegister, f)) {
            ++ok;
            EXPECT_FLOAT_EQ(static_cast<float>(f), static_cast<float>(supply));
            weak += port.Health() == thWeak;
        } else {
            ++failed;
        }
        if (port.ReadWord(unitRegister, w)) {
            ++ok;
            EXPECT_EQ(w, unit);
        } else {
            ++failed;
        }
    }
    // 30 rounds of two reads give 60 reads; more than 20 must succeed.
    EXPECT_GT(ok, 20) << "most reads succeed within the retries";
    // Either a retried success or a failure shows the faults were felt.
    EXPECT_GT(weak + failed, 0) << "the faults were felt";
    EXPECT_TRUE(port.LinkUp()) << "faults on the wire are not a line that went away";
}

TEST_P(PortOverLinks, AnUnpluggedLineComesBackByItself)
{
    double value = 0;
    ASSERT_EQ(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QElapsedTimer clock;
    // Three reads in a row check that an unplugged line keeps failing fast, each read ending under
    // 600 ms.
    for (int i = 0; i < 3; ++i) {
        clock.restart();
        EXPECT_FALSE(port.ReadFloat(supplyRegister, value));
        EXPECT_EQ(port.Health(), thDead);
        EXPECT_LT(clock.elapsed(), 3 * kTimeOutMs) << "never longer than the time-out and retries";
    }
    EXPECT_FALSE(port.LinkUp());
    // The port stays open while the link is down, and its last error starts with "Cannot reopen "
    // and the address.
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.LastError().startsWith(QStringLiteral("Cannot reopen ") + address)) << qPrintable(port.LastError());

    // No Open call follows: the next read after plugging back in must bring the link up and
    // succeed.
    ASSERT_EQ(sim.command(QStringLiteral("plug")), QStringLiteral("ok"));
    ASSERT_TRUE(port.ReadFloat(supplyRegister, value)) << qPrintable(port.LastError());
    EXPECT_EQ(port.Health(), thStrong);
    EXPECT_TRUE(port.LinkUp());
    QString tag;
    EXPECT_TRUE(port.ReadString(1266, tag));
    EXPECT_EQ(tag, QStringLiteral("FV-5"));
}

TEST_P(PortOverLinks, ALineThatGoesAwayMidAnswerIsNotWaitedFor)
{
    ASSERT_EQ(sim.command(QStringLiteral("unplug mid-answer")), QStringLiteral("ok"));
    QString text;
    QElapsedTimer clock;
    clock.start();
    // Register 1354 holds the model name; the read must end before the 200 ms time-out, once the
    // line drops partway through the answer.
    EXPECT_FALSE(port.ReadString(1354, text)); // a long answer: 16 characters
    EXPECT_LT(clock.elapsed(), kTimeOutMs) << "noticed when it went, not by the time-out";
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_FALSE(port.LinkUp());
    ASSERT_EQ(sim.command(QStringLiteral("plug")), QStringLiteral("ok"));
    // After plugging back in, the same read succeeds and returns "Nemorak 3".
    ASSERT_TRUE(port.ReadString(1354, text)) << qPrintable(port.LastError());
    EXPECT_EQ(text, QStringLiteral("Nemorak 3"));
}

INSTANTIATE_TEST_SUITE_P(Links, PortOverLinks, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
