// SPDX-License-Identifier: GPL-2.0-or-later
// pellorin-cli retrieve, apply and compare, run as processes in a temporary installation
// (working folder = its Bin) against nemorak-sim on a pseudo-terminal.
#include "InstallTree.h"
#include "SimProcess.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// The status is -1 when the process crashed, was killed, or did not finish.
struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

class CliConfigTest : public ::testing::Test
{
protected:
    // The simulator answers at address 3 with tag CLI-3. Each cli call that uses the device
    // connects with that address.
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak II"), QStringLiteral("--address"),
                                                 QStringLiteral("3"), QStringLiteral("--tag"), QStringLiteral("CLI-3")}))
            << qPrintable(sim.error());
    }
    void TearDown() override { sim.stop(); }
    // By default, the simulator's pseudo-terminal, no parity and address 3 are appended to the
    // arguments. Tests with their own connection or none pass false. The process runs in the Bin
    // folder with a 120 s limit and is killed if it overruns.
    CliRun cli(QStringList args, bool withDevice = true)
    {
        if (withDevice)
            args << QStringLiteral("--device") << sim.ptyPath() << QStringLiteral("--parity") << QStringLiteral("none")
                 << QStringLiteral("--address") << QStringLiteral("3");
        QProcess p;
        p.setWorkingDirectory(tree.binFolder());
        p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), args);
        CliRun r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            r.err = QStringLiteral("pellorin-cli did not finish");
            return r;
        }
        // A crash gives -1, so it never passes for an exit code.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // Configuration files live in the installation's User folder.
    QString file(const char *name) const { return tree.path(QStringLiteral("User/") + QString::fromLatin1(name)); }

    InstallTree tree;
    SimProcess sim;
};
/// A configuration file's text with the value of register `reg` replaced.
QString withValue(QString text, int reg, const QString &value)
{
    // Rows are CRLF-separated and tab-separated. A row whose first field equals the register
    // number is replaced entirely by the number, a tab and the new value, so any later fields are
    // dropped.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString &line : lines) {
        if (line.section(u'\t', 0, 0) == QString::number(reg))
            line = QString::number(reg) + u'\t' + value;
    }
    return lines.join(QStringLiteral("\r\n"));
}
} // namespace

// Retrieves the configuration, edits five decimal values in the file, applies them, and compares
// with the device. It then retrieves again to check that the values come back as typed.
TEST_F(CliConfigTest, TypedDecimalsAppliedCompareEqualWithTheDevice)
{
    const CliRun fresh = cli({QStringLiteral("retrieve"), QStringLiteral("--out"), file("e1.kct")});
    ASSERT_EQ(fresh.status, 0) << qPrintable(fresh.err);
    // rows reported as changed from the template hold another value, not another writing of it
    for (const QString &line : fresh.out.split(u'\n', Qt::SkipEmptyParts)) {
        // Each reported row has four tab-separated fields.
        const QStringList f = line.split(u'\t');
        ASSERT_EQ(f.size(), 4) << qPrintable(line);
        if (f.at(0).startsWith(u'7'))
            EXPECT_NE(f.at(2).toFloat(), f.at(3).toFloat()) << qPrintable(line);
    }
    // TRIP_PRESS 226, LOP_FAIL_RATE 228, USER_FLW_FACT 258, SP_ERR_MAX 236, MECH_STROKE 234
    QString text = tree.readFile(QStringLiteral("User/e1.kct"));
    text = withValue(text, 226, QStringLiteral("25.3"));
    text = withValue(text, 228, QStringLiteral("0.1"));
    text = withValue(text, 258, QStringLiteral("1e-5"));
    text = withValue(text, 236, QStringLiteral("0.3"));
    text = withValue(text, 234, QStringLiteral("2.54"));
    tree.writeFile(QStringLiteral("User/e1.kct"), text);
    const CliRun applied = cli({QStringLiteral("apply"), file("e1.kct")});
    ASSERT_EQ(applied.status, 0) << qPrintable(applied.err);
    const CliRun compared = cli({QStringLiteral("compare"), file("e1.kct"), QStringLiteral("--device")});
    EXPECT_EQ(compared.status, 0) << qPrintable(compared.out) << qPrintable(compared.err);
    EXPECT_TRUE(compared.err.contains(QStringLiteral("No differences in Read/Write registers."))) << qPrintable(compared.err);
    // retrieved again, the device's values are written as they were typed
    const CliRun again = cli({QStringLiteral("retrieve"), QStringLiteral("--out"), file("e2.kct")});
    ASSERT_EQ(again.status, 0) << qPrintable(again.err);
    const QString retrieved = tree.readFile(QStringLiteral("User/e2.kct"));
    // Each row is bounded by LF and CR so the whole value must match. 1e-5 comes back in decimal
    // notation as 0.00001.
    for (const char *row : {"\n226\t25.3\r", "\n228\t0.1\r", "\n258\t0.00001\r", "\n236\t0.3\r", "\n234\t2.54\r"})
        EXPECT_TRUE(retrieved.contains(QString::fromLatin1(row))) << row;
}

// Exit status 6 marks a file of another model or firmware. Such a file is applied only with the
// matching permission flag, and --other-model sends only the registers whose numbers agree in both
// definitions.
TEST_F(CliConfigTest, AFileOfAnotherModelOrFirmwareIsSentOnlyWhenAskedFor)
{
    // a "Nemorak 3" configuration on the "Nemorak II" device: refused, nothing sent
    QString n3 = tree.readFile(QStringLiteral("Templates/Standard/Nemorak 3 03.20.stf"));
    ASSERT_FALSE(n3.isEmpty());
    // The nested edits set the tag at register 1266 and the TRIP_PRESS register, 226, in the other
    // model's file.
    tree.writeFile(QStringLiteral("User/n3.kct"), withValue(withValue(n3, 1266, QStringLiteral("N3-FILE")), 226, QStringLiteral("33.3")));
    // The tag is set on the device first, so a later change can be attributed to the apply.
    ASSERT_EQ(sim.command(QStringLiteral("set TAG_NO CLI-3")), QStringLiteral("ok"));
    const QString tripBefore = sim.command(QStringLiteral("get TRIP_PRESS"));
    const CliRun refused = cli({QStringLiteral("apply"), file("n3.kct")});
    EXPECT_EQ(refused.status, 6) << qPrintable(refused.err);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("n3.kct is a configuration of Nemorak 3 03.20; the device is Nemorak II 02.14.")))
        << qPrintable(refused.err);
    EXPECT_TRUE(refused.out.isEmpty()) << qPrintable(refused.out);
    // An unchanged TRIP_PRESS shows that the refused apply wrote nothing.
    EXPECT_EQ(sim.command(QStringLiteral("get TRIP_PRESS")), tripBefore);
    // --other-version is not enough for another model
    EXPECT_EQ(cli({QStringLiteral("apply"), file("n3.kct"), QStringLiteral("--other-version")}).status, 6);

    // asked for: the registers both definitions share are sent, the others are counted
    const CliRun sent = cli({QStringLiteral("apply"), file("n3.kct"), QStringLiteral("--other-model")});
    EXPECT_NE(sent.status, 6) << qPrintable(sent.err);
    EXPECT_EQ(sim.command(QStringLiteral("get TRIP_PRESS")), QStringLiteral("TRIP_PRESS=33.3"));
    EXPECT_TRUE(sent.err.contains(QStringLiteral("rows not sent: their registers are not the same in both definitions")))
        << qPrintable(sent.err);
    // the tag is register 1266 in the file and 616 on the device: sent by its name
    EXPECT_EQ(sim.command(QStringLiteral("get TAG_NO")), QStringLiteral("TAG_NO=N3-FILE"));

    // another firmware of the device's model
    SimProcess ntj;
    // A second simulator at address 4 runs a newer firmware than the template used for the file.
    ASSERT_TRUE(ntj.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak NTJ"), QStringLiteral("--version"),
                                             QStringLiteral("01.02"), QStringLiteral("--address"), QStringLiteral("4")}))
        << qPrintable(ntj.error());
    const QStringList connection = {QStringLiteral("--device"), ntj.ptyPath(), QStringLiteral("--parity"), QStringLiteral("none"),
                                    QStringLiteral("--address"), QStringLiteral("4")};
    const QString old = tree.readFile(QStringLiteral("Templates/Standard/Nemorak NTJ 00.21.stf"));
    tree.writeFile(QStringLiteral("User/ntj.kct"), withValue(old, 226, QStringLiteral("44.4")));
    // Passing false avoids appending the first simulator's connection, because the NTJ connection
    // is given explicitly.
    const CliRun other = cli(QStringList{QStringLiteral("apply"), file("ntj.kct")} + connection, false);
    EXPECT_EQ(other.status, 6) << qPrintable(other.err);
    EXPECT_TRUE(other.err.contains(QStringLiteral("ntj.kct is a configuration of Nemorak NTJ 00.21; the device is Nemorak NTJ 01.02.")))
        << qPrintable(other.err);
    EXPECT_NE(ntj.command(QStringLiteral("get TRIP_PRESS")), QStringLiteral("TRIP_PRESS=44.4"));
    const CliRun allowed = cli(QStringList{QStringLiteral("apply"), file("ntj.kct"), QStringLiteral("--other-version")} + connection, false);
    EXPECT_EQ(allowed.status, 0) << qPrintable(allowed.err);
    EXPECT_EQ(ntj.command(QStringLiteral("get TRIP_PRESS")), QStringLiteral("TRIP_PRESS=44.4"));
    ntj.stop();
}

// The tag is changed on the device so the retrieve reports it as a row that differs from the
// template.
TEST_F(CliConfigTest, RetrieveEditCompareApplyAndCompareAgain)
{
    ASSERT_EQ(sim.command(QStringLiteral("set TAG_NO FROM-SIM")), QStringLiteral("ok"));
    const CliRun slow = cli({QStringLiteral("retrieve"), QStringLiteral("--out"), file("a.kct")});
    ASSERT_EQ(slow.status, 0) << qPrintable(slow.err);
    EXPECT_TRUE(slow.err.contains(QStringLiteral("rows saved to"))) << qPrintable(slow.err);
    EXPECT_TRUE(slow.out.contains(QStringLiteral("\tFROM-SIM\n"))) << "the changed tag is one of the rows reported";
    // Fast retrieval must produce the same file as row-by-row retrieval.
    const CliRun fast = cli({QStringLiteral("retrieve"), QStringLiteral("--fast"), QStringLiteral("--out"), file("b.kct")});
    ASSERT_EQ(fast.status, 0) << qPrintable(fast.err);

    // the same configuration row by row and fast; then the file against the device
    CliRun same = cli({QStringLiteral("compare"), file("a.kct"), file("b.kct")}, false);
    EXPECT_EQ(same.status, 0) << qPrintable(same.err);
    EXPECT_TRUE(same.out.isEmpty());
    EXPECT_TRUE(same.err.contains(QStringLiteral("No differences in Read/Write registers.")));

    // one writable value edited in the file: one difference with the device
    QString text = tree.readFile(QStringLiteral("User/a.kct"));
    ASSERT_TRUE(text.contains(QStringLiteral("FROM-SIM")));
    tree.writeFile(QStringLiteral("User/a.kct"), text.replace(QStringLiteral("FROM-SIM"), QStringLiteral("EDITED")));
    // Status 1 means differences were found. The single row ends with the file's value followed by
    // the device's.
    CliRun diff = cli({QStringLiteral("compare"), file("a.kct"), QStringLiteral("--device")});
    EXPECT_EQ(diff.status, 1) << qPrintable(diff.err) << qPrintable(diff.out);
    const QStringList lines = diff.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << qPrintable(diff.out);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("\tEDITED\tFROM-SIM"))) << qPrintable(lines.first());

    // a dry run lists the row and writes nothing
    CliRun dry = cli({QStringLiteral("apply"), file("a.kct"), QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.status, 0) << qPrintable(dry.err);
    EXPECT_TRUE(dry.out.contains(QStringLiteral("\tEDITED\n")));
    // The dry run leaves the device's tag unchanged.
    EXPECT_EQ(sim.command(QStringLiteral("get TAG_NO")), QStringLiteral("TAG_NO=FROM-SIM"));

    CliRun applied = cli({QStringLiteral("apply"), file("a.kct")});
    EXPECT_EQ(applied.status, 0) << qPrintable(applied.err);
    EXPECT_EQ(sim.command(QStringLiteral("get TAG_NO")), QStringLiteral("TAG_NO=EDITED"));
    CliRun after = cli({QStringLiteral("compare"), file("a.kct"), QStringLiteral("--device")});
    // After the apply, the file and the device agree again.
    EXPECT_EQ(after.status, 0) << qPrintable(after.out);
}

// Each error must exit with its own status, and every message starts with the program name. Status
// 2 covers missing or wrong arguments and missing files.
TEST_F(CliConfigTest, ErrorsHaveTheirOwnExitStatus)
{
    struct Case
    {
        QStringList args;
        bool withDevice;
        int status;
    };
    const Case cases[] = {
        {{QStringLiteral("retrieve")}, true, 2},
        {{QStringLiteral("compare"), QStringLiteral("only-one.kct")}, false, 2},
        {{QStringLiteral("compare"), QStringLiteral("missing-a.kct"), QStringLiteral("missing-b.kct")}, false, 2},
        {{QStringLiteral("apply"), QStringLiteral("missing.kct")}, true, 2},
        {{QStringLiteral("retrieve"), QStringLiteral("--out"), QStringLiteral("x.kct"), QStringLiteral("--address"), QStringLiteral("9"),
          QStringLiteral("--timeout"), QStringLiteral("100"), QStringLiteral("--retries"), QStringLiteral("0")}, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QStringList args = c.args;
        // The status-3 case names the device but no address of its own beyond 9. The simulator
        // answers only address 3, so with a 100 ms time-out and no retries it fails at once.
        if (c.status == 3)
            args << QStringLiteral("--device") << sim.ptyPath() << QStringLiteral("--parity") << QStringLiteral("none");
        const CliRun r = cli(args, c.withDevice);
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("pellorin-cli: "))) << qPrintable(r.err);
    }
    // A retrieve that failed leaves no output file in the working folder.
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("Bin/x.kct"))));
}

// An ASCII simulator at address 7 checks that fast retrieval over ASCII matches the device row for
// row.
TEST_F(CliConfigTest, FastRetrievalOverAsciiGivesTheSameConfiguration)
{
    SimProcess ascii;
    ASSERT_TRUE(ascii.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--address"),
                                               QStringLiteral("7"), QStringLiteral("--mode"), QStringLiteral("ascii")}))
        << qPrintable(ascii.error());
    const QStringList connection = {QStringLiteral("--device"), ascii.ptyPath(), QStringLiteral("--parity"), QStringLiteral("none"),
                                    QStringLiteral("--address"), QStringLiteral("7"), QStringLiteral("--mode"), QStringLiteral("ascii")};
    const CliRun fast = cli(QStringList{QStringLiteral("retrieve"), QStringLiteral("--fast"), QStringLiteral("--out"), file("ascii.kct")} + connection, false);
    ASSERT_EQ(fast.status, 0) << qPrintable(fast.err);
    const CliRun same = cli(QStringList{QStringLiteral("compare"), file("ascii.kct"), QStringLiteral("--device")} + connection, false);
    EXPECT_EQ(same.status, 0) << qPrintable(same.out) << qPrintable(same.err);
    ascii.stop();
}
