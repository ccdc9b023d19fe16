// SPDX-License-Identifier: GPL-2.0-or-later
// The device commands of pellorin-cli, run as processes in a temporary installation (working
// folder = its Bin) against nemorak-sim on a pseudo-terminal, and over TCP (a serial device
// server and a Modbus TCP gateway).
#include "InstallTree.h"
#include "SimProcess.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// status stays -1 unless the process exits normally. A crash, a signal or a time-out therefore
// never matches an expected exit code.
struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

class CliDeviceTest : public ::testing::Test
{
protected:
    // A failed ASSERT here returns only from this helper. The failure is still recorded, but the
    // calling test goes on.
    void startSim(const QStringList &args)
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(sim.start(tree.binFolder(), args)) << qPrintable(sim.error());
    }
    // With withDevice set, the simulator's pseudo-terminal and --parity none are appended. Callers
    // pass false when they give their own --device or need no device.
    CliRun cli(QStringList args, bool withDevice = true)
    {
        if (withDevice)
            args << QStringLiteral("--device") << sim.ptyPath() << QStringLiteral("--parity") << QStringLiteral("none");
        QProcess p;
        // The CLI runs with the temporary installation's Bin folder as its working folder.
        p.setWorkingDirectory(tree.binFolder());
        p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), args);
        CliRun r;
        // The limit is 60 s. On time-out the process is killed, status keeps -1 and err holds a
        // marker, so every status check fails visibly.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            r.err = QStringLiteral("pellorin-cli did not finish");
            return r;
        }
        // A crash maps to -1, not to the meaningless exit code QProcess reports for it.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // The simulator is stopped after each test. Tests that restart it themselves call stop()
    // before startSim.
    void TearDown() override { sim.stop(); }

    InstallTree tree;
    SimProcess sim;
};

// Short waits for no-answer cases: a 150 ms timeout and one retry, which is two tries. Messages
// later quote both, as "no answer within 150 ms (time-out, 2 tries)".
const QStringList kFast = {QStringLiteral("--timeout"), QStringLiteral("150"), QStringLiteral("--retries"), QStringLiteral("1")};
} // namespace

TEST_F(CliDeviceTest, IdentifiesEachModelAndItsDefinition)
{
    // Each --add value is address, model, then an optional version and tag. An empty version, as
    // "5,Nemorak II,,PV-5" in the scan test shows, gives the same 02.14 that this test expects for
    // Nemorak II.
    startSim({QStringLiteral("--address"), QStringLiteral("4"), QStringLiteral("--tag"), QStringLiteral("LV-12"),
              QStringLiteral("--add"), QStringLiteral("6,Nemorak II"), QStringLiteral("--add"), QStringLiteral("7,Nemorak NT"),
              QStringLiteral("--add"), QStringLiteral("8,Nemorak NTJ,00.21,TJ-8")});
    struct Case
    {
        int address;
        const char *model;
        const char *version;
    };
    // Only address 8 has its version given. The others are the versions the simulator uses for
    // each model.
    const Case cases[] = {{4, "Nemorak 3", "03.20"}, {6, "Nemorak II", "02.14"}, {7, "Nemorak NT", "01.08"}, {8, "Nemorak NTJ", "00.21"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        const CliRun r = cli({QStringLiteral("identify"), QStringLiteral("--address"), QString::number(c.address)});
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Model: %1\n").arg(QString::fromLatin1(c.model)))) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Version: %1\n").arg(QString::fromLatin1(c.version)))) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Definition: %1%2 %3r\n")
                                       .arg(tree.path(QStringLiteral("Definitions/")), QString::fromLatin1(c.model), QString::fromLatin1(c.version))))
            << qPrintable(r.out);
    }
    EXPECT_TRUE(cli({QStringLiteral("identify"), QStringLiteral("--address"), QStringLiteral("4")}).out.contains(QStringLiteral("Tag: LV-12\n")));
    EXPECT_TRUE(cli({QStringLiteral("identify"), QStringLiteral("--address"), QStringLiteral("8")}).out.contains(QStringLiteral("Tag: TJ-8\n")));
}

TEST_F(CliDeviceTest, IdentifyExitStatusTellsWhatWentWrong)
{
    startSim({QStringLiteral("--address"), QStringLiteral("3")});
    // Nothing answers at address 4, because the simulator listens only at 3. The result is exit 3
    // with a single line on stderr.
    const CliRun none = cli(QStringList{QStringLiteral("identify"), QStringLiteral("--address"), QStringLiteral("4")} + kFast);
    EXPECT_EQ(none.status, 3);
    EXPECT_EQ(none.err.count(u'\n'), 1) << qPrintable(none.err);
    EXPECT_TRUE(none.err.startsWith(QStringLiteral("pellorin-cli: no answer from address 4"))) << qPrintable(none.err);

    // A version with no definition is unsupported and exits 4. The message names the version so
    // the user sees which one.
    ASSERT_EQ(sim.command(QStringLiteral("set VER_NUM 07.77")), QStringLiteral("ok"));
    const CliRun unsupported = cli({QStringLiteral("identify"), QStringLiteral("--address"), QStringLiteral("3")});
    EXPECT_EQ(unsupported.status, 4);
    EXPECT_TRUE(unsupported.err.contains(QStringLiteral("07.77"))) << qPrintable(unsupported.err);

    ASSERT_EQ(sim.command(QStringLiteral("set VER_NUM 03.20")), QStringLiteral("ok"));
    // With the version restored but its definition file removed, the exit is also 4. The message
    // says "not found" rather than naming an unsupported version.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Definitions/Nemorak 3 03.20r"))));
    const CliRun missing = cli({QStringLiteral("identify"), QStringLiteral("--address"), QStringLiteral("3")});
    EXPECT_EQ(missing.status, 4);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("not found"))) << qPrintable(missing.err);
}

TEST_F(CliDeviceTest, ScanListsTheThreeDevicesOnTheBus)
{
    startSim({QStringLiteral("--address"), QStringLiteral("2"), QStringLiteral("--tag"), QStringLiteral("FV-2"),
              QStringLiteral("--add"), QStringLiteral("5,Nemorak II,,PV-5"), QStringLiteral("--add"), QStringLiteral("9,Nemorak NTJ,01.02,TV-9")});
    const CliRun r = cli(QStringList{QStringLiteral("scan"), QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                                  QStringLiteral("10")} + kFast);
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    // Each found device is one tab-separated line of address, tag, model and version, in rising
    // address order. Unanswered addresses print nothing.
    EXPECT_EQ(r.out, QStringLiteral("2\tFV-2\tNemorak 3\t03.20\n"
                                    "5\tPV-5\tNemorak II\t02.14\n"
                                    "9\tTV-9\tNemorak NTJ\t01.02\n"));
    const CliRun empty = cli(QStringList{QStringLiteral("scan"), QStringLiteral("--from"), QStringLiteral("10"), QStringLiteral("--to"),
                                      QStringLiteral("11")} + kFast);
    // A range with no device exits 3 and leaves stdout empty, so a script can tell "none found"
    // from a listing.
    EXPECT_EQ(empty.status, 3);
    EXPECT_TRUE(empty.out.isEmpty());
}

TEST_F(CliDeviceTest, ReadWriteRoundTripInBothFramings)
{
    for (const char *mode : {"rtu", "ascii"}) {
        SCOPED_TRACE(mode);
        // Each framing needs the simulator restarted with that --mode, so any running one is
        // stopped first.
        sim.stop();
        startSim({QStringLiteral("--address"), QStringLiteral("12"), QStringLiteral("--mode"), QString::fromLatin1(mode)});
        const QStringList at = {QStringLiteral("--address"), QStringLiteral("12"), QStringLiteral("--mode"), QString::fromLatin1(mode)};
        CliRun w = cli(QStringList{QStringLiteral("write"), QStringLiteral("SUPPLY_PRESS=72.5"), QStringLiteral("UNIT_Ppro=46"),
                                QStringLiteral("TAG_NO=FCV 3001")} + at);
        // write echoes each name=value it stored, in the order given.
        EXPECT_EQ(w.status, 0) << qPrintable(w.err);
        EXPECT_EQ(w.out, QStringLiteral("SUPPLY_PRESS=72.5\nUNIT_Ppro=46\nTAG_NO=FCV 3001\n"));
        EXPECT_EQ(sim.command(QStringLiteral("get SUPPLY_PRESS")), QStringLiteral("SUPPLY_PRESS=72.5"));
        // Writing TAG_NO also sets COMPAT_TAG on the device.
        EXPECT_EQ(sim.command(QStringLiteral("get COMPAT_TAG")), QStringLiteral("COMPAT_TAG=FCV 3001")) << "both tag registers";

        CliRun r = cli(QStringList{QStringLiteral("read"), QStringLiteral("UNIT_Ppro"), QStringLiteral("SUPPLY_PRESS"),
                                QStringLiteral("TAG_NO"), QStringLiteral("DEVICE_TYPE")} + at);
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        // read prints in the order asked. DEVICE_TYPE comes back as the model name, not as a
        // number.
        EXPECT_EQ(r.out, QStringLiteral("UNIT_Ppro=46\nSUPPLY_PRESS=72.5\nTAG_NO=FCV 3001\nDEVICE_TYPE=Nemorak 3\n"));
    }
}

TEST_F(CliDeviceTest, DeviceTakesServersAndGatewaysAndRefusesMalformedAddresses)
{
    const struct
    {
        const char *line;
        const char *kind;
    } servers[] = {{"tcp", "RTU/ASCII over TCP"}, {"modbus-tcp", "Modbus TCP"}};
    for (const auto &server : servers) {
        SCOPED_TRACE(server.line);
        sim.stop();
        // The simulator is given port 0 for its TCP server. The test reads the port actually used
        // back through tcpPort().
        startSim({QStringLiteral("--address"), QStringLiteral("6"), QStringLiteral("--tag"), QStringLiteral("FV-6"),
                  QStringLiteral("--%1").arg(QString::fromLatin1(server.line)), QStringLiteral("0")});
        const QString address = QStringLiteral("%1://127.0.0.1:%2").arg(QString::fromLatin1(server.line)).arg(sim.tcpPort());
        const QStringList at = {QStringLiteral("--device"), address, QStringLiteral("--address"), QStringLiteral("6")};
        // --baud is passed on purpose. Over TCP it is noted as unused and causes no error. The
        // device is given here, so withDevice is false.
        CliRun id = cli(QStringList{QStringLiteral("identify"), QStringLiteral("--baud"), QStringLiteral("9600")} + at, false);
        EXPECT_EQ(id.status, 0) << qPrintable(id.err);
        EXPECT_TRUE(id.out.contains(QStringLiteral("Tag: FV-6\n"))) << qPrintable(id.out);
        // stderr must be exactly the one note line naming the transport and address.
        EXPECT_EQ(id.err, QStringLiteral("pellorin-cli: note: --baud not used over %1 (%2)\n").arg(QString::fromLatin1(server.kind), address));
        CliRun w = cli(QStringList{QStringLiteral("write"), QStringLiteral("SUPPLY_PRESS=61.5")} + at, false);
        EXPECT_EQ(w.status, 0) << qPrintable(w.err);
        EXPECT_EQ(w.out, QStringLiteral("SUPPLY_PRESS=61.5\n"));
        EXPECT_EQ(sim.command(QStringLiteral("get SUPPLY_PRESS")), QStringLiteral("SUPPLY_PRESS=61.5"));
    }

    // a malformed address, given or mapped, is bad usage: one line, nothing opened
    tree.writeFile(QStringLiteral("Bin/Pellorin XP.spf"),
                   tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")) + QStringLiteral("ComPort4=modbus-tcp://gw:0\r\n"));
    const struct
    {
        QStringList args;
        const char *err;
    } bad[] = {
        {{QStringLiteral("--device"), QStringLiteral("tcp://plc:99999")},
         "pellorin-cli: --device tcp://plc:99999: the port must be a number from 1 to 65535, not \"99999\"\n"},
        {{QStringLiteral("--device"), QStringLiteral("tcp://plc;reboot:502")},
         "pellorin-cli: --device tcp://plc;reboot:502: \"plc;reboot\" is not a host name (letters, digits, \"-\" and \".\")\n"},
        {{QStringLiteral("--port"), QStringLiteral("COM4")},
         "pellorin-cli: --port COM4 is mapped to modbus-tcp://gw:0: the port must be a number from 1 to 65535, not \"0\"\n"},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(qPrintable(b.args.join(u' ')));
        const CliRun r = cli(QStringList{QStringLiteral("identify")} + b.args, false);
        EXPECT_EQ(r.status, 2);
        // Only the first stderr line is compared. The message must match exactly, including the
        // quoting of the bad part.
        EXPECT_EQ(r.err.left(r.err.indexOf(u'\n') + 1), QString::fromUtf8(b.err));
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(CliDeviceTest, RefusedWritesAndUnknownNamesAreOneClearLine)
{
    startSim({QStringLiteral("--address"), QStringLiteral("1")});
    struct Case
    {
        const char *name;
        QStringList args;
        int status;
        const char *message;
    };
    // Status 1 is a value the register rules or the device refuse. Status 2 is malformed usage,
    // such as a write without "=" or an unknown --mode.
    const Case cases[] = {
        {"out of range", {QStringLiteral("write"), QStringLiteral("SUPPLY_PRESS=500")}, 1, "SUPPLY_PRESS takes 5 to 150"},
        {"not a number", {QStringLiteral("write"), QStringLiteral("UNIT_Ppro=psi")}, 1, "takes a number"},
        {"measured value", {QStringLiteral("write"), QStringLiteral("eng_posn=50")}, 1, "did not accept"},
        {"unknown name", {QStringLiteral("read"), QStringLiteral("NO_SUCH_REGISTER")}, 1, "no register \"NO_SUCH_REGISTER\""},
        {"write without value", {QStringLiteral("write"), QStringLiteral("SUPPLY_PRESS")}, 2, "usage:"},
        {"bad option value", {QStringLiteral("read"), QStringLiteral("MODE_BASE"), QStringLiteral("--mode"), QStringLiteral("tcp")}, 2, "--mode takes rtu or ascii"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(c.args + kFast);
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        // Each error is exactly one line, starting with the program name.
        EXPECT_EQ(r.err.count(u'\n'), 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("pellorin-cli: "))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
    }
    // SUPPLY_PRESS still reads 60, the value the test expects at start, so no refused write
    // reached the device.
    EXPECT_EQ(sim.command(QStringLiteral("get SUPPLY_PRESS")).section(u'=', 1).toDouble(), 60.0) << "nothing was written";
}

TEST_F(CliDeviceTest, EveryDeviceCommandHasHelp)
{
    for (const char *command : {"identify", "scan", "read", "write", "walkthrough"}) {
        SCOPED_TRACE(command);
        // --help prints usage and exits 0. No device is needed.
        const CliRun r = cli({QString::fromLatin1(command), QStringLiteral("--help")}, false);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: pellorin-cli ") + QString::fromLatin1(command))) << qPrintable(r.out);
    }
}

TEST_F(CliDeviceTest, WalkthroughRunsHeadlessFromTheBinFolder)
{
    ASSERT_TRUE(tree.isValid());
    // No simulator is started and no --device is given. The walkthrough must still list addresses
    // 2, 5 and 9, identify 2 and reach its closing line.
    const CliRun r = cli({QStringLiteral("walkthrough")}, false);
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    for (const char *expected : {"2  FV-101", "5  PV-205", "9  TV-309", "Identified address 2: Nemorak 3", "eng_posn", "flow_q",
                                 "Walkthrough complete."})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(expected))) << expected << "\n" << qPrintable(r.out);
}

TEST_F(CliDeviceTest, MonitorPrintsRowsOfCsvAtTheInterval)
{
    startSim({QStringLiteral("--address"), QStringLiteral("9")});
    const QStringList at = QStringList{QStringLiteral("--address"), QStringLiteral("9")} + kFast;
    // --count 3 gives a header line plus three rows, so four non-empty lines in all.
    CliRun r = cli(QStringList{QStringLiteral("monitor"), QStringLiteral("eng_posn"), QStringLiteral("MODE_BASE"),
                               QStringLiteral("TAG_NO"), QStringLiteral("--interval"), QStringLiteral("50"),
                               QStringLiteral("--count"), QStringLiteral("3")} + at);
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << qPrintable(r.out);
    EXPECT_EQ(lines[0], QStringLiteral("Time,eng_posn,MODE_BASE,TAG_NO"));
    for (int i = 1; i < 4; ++i) {
        const QStringList f = lines[i].split(u',');
        ASSERT_EQ(f.size(), 4) << qPrintable(lines[i]);
        // Each row starts with an ISO time with milliseconds, followed by one field for each
        // register in the order asked.
        EXPECT_TRUE(QDateTime::fromString(f[0], Qt::ISODateWithMs).isValid()) << qPrintable(f[0]);
        bool ok = false;
        f[1].toDouble(&ok);
        EXPECT_TRUE(ok) << qPrintable(f[1]);
        // MODE_BASE reads 1 here, and the tag field is never empty.
        EXPECT_EQ(f[2], QStringLiteral("1"));
        EXPECT_FALSE(f[3].isEmpty());
    }

    // bad usage and an unknown register name
    const struct { QStringList args; int status; } bad[] = {
        {{QStringLiteral("monitor"), QStringLiteral("eng_posn")}, 2},
        {{QStringLiteral("monitor"), QStringLiteral("eng_posn"), QStringLiteral("--interval"), QStringLiteral("5")}, 2},
        {{QStringLiteral("monitor"), QStringLiteral("--interval"), QStringLiteral("100")}, 2},
        {{QStringLiteral("monitor"), QStringLiteral("NO_SUCH_REG"), QStringLiteral("--interval"), QStringLiteral("100"),
          QStringLiteral("--count"), QStringLiteral("1")}, 1},
    };
    for (const auto &b : bad) {
        CliRun e = cli(b.args + at);
        EXPECT_EQ(e.status, b.status) << qPrintable(b.args.join(' ')) << qPrintable(e.err);
        EXPECT_TRUE(e.err.startsWith(QStringLiteral("pellorin-cli: "))) << qPrintable(e.err);
        EXPECT_EQ(e.err.count(u'\n'), 1) << qPrintable(e.err);
    }
}

TEST_F(CliDeviceTest, Aga8DownloadWritesTheTableRowByRowAndSwitchesOn)
{
    startSim({QStringLiteral("--address"), QStringLiteral("3"), QStringLiteral("--add"), QStringLiteral("5,Nemorak II")});
    const QString gas = QStringLiteral("Methane=96.5,Ethane=1.8,Nitrogen=0.3,Carbon dioxide=0.6,Propane=0.8");
    // --table computes the table from the gas mix without a device. It prints 49 rows of
    // tab-separated values.
    const CliRun table = cli({QStringLiteral("aga8"), QStringLiteral("--mole-percent"), gas, QStringLiteral("--table")}, false);
    ASSERT_EQ(table.status, 0) << qPrintable(table.err);
    const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 49);

    const CliRun run = cli(QStringList{QStringLiteral("aga8"), QStringLiteral("--mole-percent"), gas, QStringLiteral("--download"),
                                       QStringLiteral("--address"), QStringLiteral("3")} + kFast);
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    // Download progress counts rows on stderr, from 1 to 49.
    EXPECT_TRUE(run.err.contains(QStringLiteral("row 1 of 49")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("row 49 of 49")));
    // "device 3" points the simulator's get commands at address 3, where the table was written.
    EXPECT_EQ(sim.command(QStringLiteral("device 3")), QStringLiteral("ok"));
    EXPECT_EQ(sim.command(QStringLiteral("get aga8.rows")), QStringLiteral("aga8.rows=49"));
    EXPECT_EQ(sim.command(QStringLiteral("get AGA8_ENABLE")), QStringLiteral("AGA8_ENABLE=1"));
    // The first, middle and last rows are each compared column by column across all 21 columns.
    for (int r : {0, 24, 48}) {
        SCOPED_TRACE(r);
        const QStringList stored = sim.command(QStringLiteral("get aga8.row.%1").arg(r)).section(u'=', 1).split(u',');
        const QStringList computed = lines[r].split(u'\t');
        ASSERT_EQ(stored.size(), 21);
        for (int c = 0; c < 21; ++c)
            EXPECT_EQ(stored[c].toFloat(), static_cast<float>(computed[c].toDouble())) << c;
    }

    // a model without the AGA8 table is refused before anything is written
    const CliRun other = cli(QStringList{QStringLiteral("aga8"), QStringLiteral("--mole-percent"), gas, QStringLiteral("--download"),
                                         QStringLiteral("--address"), QStringLiteral("5")} + kFast);
    // Address 5 is a Nemorak II, whose model has no AGA8 table. The command exits 1 before writing
    // anything.
    EXPECT_EQ(other.status, 1);
    EXPECT_TRUE(other.err.contains(QStringLiteral("has no AGA8 table"))) << qPrintable(other.err);
}

TEST_F(CliDeviceTest, AFailedWriteIsJudgedByWhatTheDeviceHoldsAndErrorsSayWhy)
{
    startSim({QStringLiteral("--address"), QStringLiteral("1")});
    // the device takes the value, but its answer is lost: the write was done
    ASSERT_EQ(sim.command(QStringLiteral("fault lose-write 1")), QStringLiteral("ok"));
    // --retries 0 allows a single try, which is why the message says "1 try". The command then
    // reads the register back, finds 65, and counts the write as done with exit 0.
    CliRun lost = cli({QStringLiteral("write"), QStringLiteral("SUPPLY_PRESS=65"), QStringLiteral("--timeout"), QStringLiteral("150"),
                       QStringLiteral("--retries"), QStringLiteral("0")});
    EXPECT_EQ(lost.status, 0) << qPrintable(lost.err);
    EXPECT_EQ(lost.out, QStringLiteral("SUPPLY_PRESS=65\n"));
    EXPECT_TRUE(lost.err.contains(QStringLiteral("the answer to writing SUPPLY_PRESS was lost (no answer within 150 ms (time-out, 1 try)), "
                                                 "but the device holds SUPPLY_PRESS=65")))
        << qPrintable(lost.err);
    EXPECT_FALSE(lost.err.contains(QStringLiteral("did not accept"))) << qPrintable(lost.err);

    // a register that does not answer at all: neither the write nor the read-back
    ASSERT_EQ(sim.command(QStringLiteral("fault mute SUPPLY_PRESS")), QStringLiteral("ok"));
    struct Case
    {
        const char *name;
        QStringList args;
        int status;
        const char *says;
    };
    // Both no-answer cases exit 3 and name the register. The writable-looking but measured
    // eng_posn gets exception 3 from the device and exits 1.
    const Case cases[] = {
        {"write", {QStringLiteral("write"), QStringLiteral("SUPPLY_PRESS=70")}, 3,
         "writing SUPPLY_PRESS (register "},
        {"read", {QStringLiteral("read"), QStringLiteral("SUPPLY_PRESS")}, 3,
         "reading SUPPLY_PRESS (register "},
        {"refused", {QStringLiteral("write"), QStringLiteral("eng_posn=50")}, 1,
         "the device did not accept it (exception 3 from the device (illegal data value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(c.args + kFast);
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(u'\n'), 1) << qPrintable(r.err);
        // Only the time-out cases quote kFast's wait: 150 ms and two tries from one retry.
        if (c.status == 3) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("no answer within 150 ms (time-out, 2 tries)"))) << qPrintable(r.err);
        }
    }
    ASSERT_EQ(sim.command(QStringLiteral("fault mute off")), QStringLiteral("ok"));
    // Once unmuted, the register still holds 65 from the lost-answer write. The muted write of 70
    // never landed.
    EXPECT_EQ(sim.command(QStringLiteral("get SUPPLY_PRESS")).section(u'=', 1).toDouble(), 65.0);
}

TEST_F(CliDeviceTest, RetrieveSaysWhyARegisterCouldNotBeReadAndMonitorWhyIdentificationFailed)
{
    startSim({QStringLiteral("--address"), QStringLiteral("4")});
    ASSERT_EQ(sim.command(QStringLiteral("fault mute SUPPLY_PRESS")), QStringLiteral("ok"));
    // With SUPPLY_PRESS muted, retrieve exits 1 and names that register and the reason it could
    // not be read.
    const CliRun r = cli(QStringList{QStringLiteral("retrieve"), QStringLiteral("--out"), tree.path(QStringLiteral("User/v.kct")),
                                     QStringLiteral("--address"), QStringLiteral("4")} + kFast);
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("(SUPPLY_PRESS) could not be read: no answer within 150 ms (time-out, 2 tries)")))
        << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("Application Log"))) << "the CLI keeps no such log: " << qPrintable(r.err);

    // nobody at address 7: the monitor says so, as every other command does
    const CliRun m = cli(QStringList{QStringLiteral("monitor"), QStringLiteral("eng_posn"), QStringLiteral("--interval"),
                                     QStringLiteral("100"), QStringLiteral("--count"), QStringLiteral("1"),
                                     QStringLiteral("--address"), QStringLiteral("7")} + kFast);
    EXPECT_EQ(m.status, 3);
    EXPECT_TRUE(m.err.startsWith(QStringLiteral("pellorin-cli: "))) << qPrintable(m.err);
    const CliRun identified = cli(QStringList{QStringLiteral("identify"), QStringLiteral("--address"), QStringLiteral("7")} + kFast);
    // The monitor's failure at an empty address must read exactly as identify's does for the same
    // address.
    EXPECT_EQ(m.err, identified.err);
}

TEST_F(CliDeviceTest, TextsAreWrittenWholeWithoutControlCharactersAndListedEscaped)
{
    startSim({QStringLiteral("--address"), QStringLiteral("1"), QStringLiteral("--tag"), QStringLiteral("FV-1")});
    // TAG_NO holds 16 characters: a longer text is refused, not cut; so is a TAB or a line break
    struct Case
    {
        const char *name;
        QString value;
        const char *message;
    };
    const Case cases[] = {
        {"17 characters", QStringLiteral("FCV-3001-NORTH-17"), "holds at most 16 characters"},
        {"tab", QStringLiteral("X\t9\tForged\t1"), "takes no control characters"},
        {"line break", QStringLiteral("X\n9\tForged"), "takes no control characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(QStringList{QStringLiteral("write"), QStringLiteral("TAG_NO=") + c.value} + kFast);
        EXPECT_EQ(r.status, 1) << qPrintable(r.out);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
        // Each refused text leaves TAG_NO at the FV-1 the simulator started with.
        EXPECT_EQ(sim.command(QStringLiteral("get TAG_NO")), QStringLiteral("TAG_NO=FV-1")) << "nothing was written";
    }
    // 16 characters fit
    EXPECT_EQ(cli(QStringList{QStringLiteral("write"), QStringLiteral("TAG_NO=FCV-3001-NORTH-1")} + kFast).status, 0);

    // A tag the device itself holds with a TAB (written by another tool) forges no column or line.
    for (const char *reg : {"TAG_NO", "COMPAT_TAG"})
        ASSERT_EQ(sim.command(QStringLiteral("set %1 A\t9\tForged\\").arg(QLatin1String(reg))), QStringLiteral("ok"));
    const CliRun scan = cli(QStringList{QStringLiteral("scan"), QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                                        QStringLiteral("1")} + kFast);
    EXPECT_EQ(scan.status, 0) << qPrintable(scan.err);
    // The tag prints as A\t9\tForged\\, escaping both TAB and the backslash, so the scan line
    // keeps its four tab-separated fields.
    EXPECT_EQ(scan.out, QStringLiteral("1\tA\\t9\\tForged\\\\\tNemorak 3\t03.20\n"));
    const CliRun read = cli(QStringList{QStringLiteral("read"), QStringLiteral("TAG_NO")} + kFast);
    // read escapes the same way, so the name=value line stays a single line.
    EXPECT_EQ(read.out, QStringLiteral("TAG_NO=A\\t9\\tForged\\\\\n"));
}

TEST_F(CliDeviceTest, RetrieveRefusesAnOutputThatNamesAFolder)
{
    startSim({QStringLiteral("--address"), QStringLiteral("1")});
    const QString folder = tree.path(QStringLiteral("User/"));
    // Both "User/" and "User" name the folder. Each must exit 2 without creating "User/.kct" or
    // "User.kct".
    for (const QString &out : {folder, folder.chopped(1)}) {
        SCOPED_TRACE(out.toStdString());
        const CliRun r = cli(QStringList{QStringLiteral("retrieve"), QStringLiteral("--fast"), QStringLiteral("--out"), out} + kFast);
        EXPECT_EQ(r.status, 2) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("names a folder"))) << qPrintable(r.err);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral(".kct")));
        EXPECT_FALSE(QFile::exists(folder.chopped(1) + QStringLiteral(".kct")));
    }
}

TEST_F(CliDeviceTest, ASecondProgramOnTheLineIsRefusedWhicheverSerialLayerEitherUses)
{
    // One program monitors the line; another, on either serial layer, must not share it (they
    // would read each other's answers) and is told who holds it.
    startSim({QStringLiteral("--address"), QStringLiteral("1")});
    for (const char *holderLayer : {"posix", "qt"}) {
        for (const char *otherLayer : {"qt", "posix"}) {
            SCOPED_TRACE(std::string(holderLayer) + " holds, " + otherLayer + " tries");
            QProcess holder;
            holder.setWorkingDirectory(tree.binFolder());
            // --count 100000 keeps the holder monitoring until it is killed. Each holder and its
            // rival pick the serial layer through --serial-link.
            holder.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"),
                         QStringList{QStringLiteral("monitor"), QStringLiteral("eng_posn"), QStringLiteral("--interval"),
                                     QStringLiteral("50"), QStringLiteral("--count"), QStringLiteral("100000"),
                                     QStringLiteral("--serial-link"), QString::fromLatin1(holderLayer), QStringLiteral("--device"),
                                     sim.ptyPath(), QStringLiteral("--parity"), QStringLiteral("none")}
                             + kFast);
            ASSERT_TRUE(holder.waitForStarted(10000));
            // the holder has the line once it prints its second line (the first row)
            QByteArray printed;
            // Output is read until two lines have arrived or 20 s pass with nothing new. Fewer
            // than two lines fails the assertion that follows.
            while (printed.count('\n') < 2 && holder.waitForReadyRead(20000))
                printed += holder.readAllStandardOutput();
            ASSERT_GE(printed.count('\n'), 2) << printed.constData() << holder.readAllStandardError().constData();
            const CliRun other = cli(QStringList{QStringLiteral("read"), QStringLiteral("TAG_NO"), QStringLiteral("--serial-link"),
                                                 QString::fromLatin1(otherLayer)} + kFast);
            // The pid is read before the kill, because QProcess reports 0 once the process is no
            // longer running.
            const qint64 holderPid = holder.processId();
            holder.kill();
            holder.waitForFinished(10000);
            // a killed holder leaves its lock file behind (stale: the next one takes it); tidy up
            QFile::remove(QStringLiteral("/var/lock/LCK..") + sim.ptyPath().mid(5).replace(u'/', u'_'));
            // The rival exits 1 and prints nothing on stdout. stderr names the holder's pid, read
            // before it was killed.
            EXPECT_EQ(other.status, 1) << qPrintable(other.out);
            EXPECT_TRUE(other.out.isEmpty()) << qPrintable(other.out);
            EXPECT_TRUE(other.err.contains(QStringLiteral("in use by process %1").arg(holderPid)))
                << qPrintable(other.err);
        }
    }
}
