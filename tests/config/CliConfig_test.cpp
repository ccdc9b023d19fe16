// SPDX-License-Identifier: GPL-2.0-or-later
// pellorin-cli retrieve, apply and compare, run as processes in a temporary installation
// (working folder = its Bin) against nemorak-sim on a pseudo-terminal.
#include "InstallTree.h"
#include "SimProcess.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

class CliConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak II"), QStringLiteral("--address"),
                                                 QStringLiteral("3"), QStringLiteral("--tag"), QStringLiteral("CLI-3")}))
            << qPrintable(sim.error());
    }
    void TearDown() override { sim.stop(); }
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
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QString file(const char *name) const { return tree.path(QStringLiteral("User/") + QString::fromLatin1(name)); }

    InstallTree tree;
    SimProcess sim;
};
} // namespace

TEST_F(CliConfigTest, RetrieveEditCompareApplyAndCompareAgain)
{
    ASSERT_EQ(sim.command(QStringLiteral("set TAG_NO FROM-SIM")), QStringLiteral("ok"));
    const CliRun slow = cli({QStringLiteral("retrieve"), QStringLiteral("--out"), file("a.kct")});
    ASSERT_EQ(slow.status, 0) << qPrintable(slow.err);
    EXPECT_TRUE(slow.err.contains(QStringLiteral("rows saved to"))) << qPrintable(slow.err);
    EXPECT_TRUE(slow.out.contains(QStringLiteral("\tFROM-SIM\n"))) << "the changed tag is one of the rows reported";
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
    CliRun diff = cli({QStringLiteral("compare"), file("a.kct"), QStringLiteral("--device")});
    EXPECT_EQ(diff.status, 1) << qPrintable(diff.err) << qPrintable(diff.out);
    const QStringList lines = diff.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << qPrintable(diff.out);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("\tEDITED\tFROM-SIM"))) << qPrintable(lines.first());

    // a dry run lists the row and writes nothing
    CliRun dry = cli({QStringLiteral("apply"), file("a.kct"), QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.status, 0) << qPrintable(dry.err);
    EXPECT_TRUE(dry.out.contains(QStringLiteral("\tEDITED\n")));
    EXPECT_EQ(sim.command(QStringLiteral("get TAG_NO")), QStringLiteral("TAG_NO=FROM-SIM"));

    CliRun applied = cli({QStringLiteral("apply"), file("a.kct")});
    EXPECT_EQ(applied.status, 0) << qPrintable(applied.err);
    EXPECT_EQ(sim.command(QStringLiteral("get TAG_NO")), QStringLiteral("TAG_NO=EDITED"));
    CliRun after = cli({QStringLiteral("compare"), file("a.kct"), QStringLiteral("--device")});
    EXPECT_EQ(after.status, 0) << qPrintable(after.out);
}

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
        if (c.status == 3)
            args << QStringLiteral("--device") << sim.ptyPath() << QStringLiteral("--parity") << QStringLiteral("none");
        const CliRun r = cli(args, c.withDevice);
        EXPECT_EQ(r.status, c.status) << qPrintable(r.err);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("pellorin-cli: "))) << qPrintable(r.err);
    }
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("Bin/x.kct"))));
}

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
