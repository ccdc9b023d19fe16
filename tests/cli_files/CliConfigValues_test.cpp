// SPDX-License-Identifier: GPL-2.0-or-later
// "get" and "set" of the built pellorin-cli on configuration files, run as a process in the
// program folder of a temporary installation tree: values printed as stored, values checked as
// the register list checks them (a refused value leaves the file byte-identical), the atomic
// save, and the virtual map pointers printed as addresses by the model's rule.
#include "CliProcess.h"
#include "InstallTree.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class CliConfigValues : public ::testing::Test
{
protected:
    InstallTree tree;

    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(QFile::copy(tree.path(QStringLiteral("Templates/Standard/Nemorak II 02.14.stf")), file()));
        QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QString file() const { return tree.path(QStringLiteral("User/Valve.kct")); }
    CliRun run(const QStringList &args) const { return runCli(tree.binFolder(), args); }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(CliConfigValues, GetPrintsTheStoredValues)
{
    const CliRun r = run({QStringLiteral("get"), file(), QStringLiteral("TAG_NO"), QStringLiteral("FARRAY_ptr_1"),
                          QStringLiteral("PROP_GAIN")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("TAG_NO=FV-101\nFARRAY_ptr_1=200\nPROP_GAIN=%1\n")
                         .arg(QString::fromLatin1(bytes(file())).section(QStringLiteral("\n42\t"), 1).section(u'\r', 0, 0)));

    // a name the file lacks is named; the others are still printed
    const CliRun missing = run({QStringLiteral("get"), file(), QStringLiteral("NO_SUCH_REG"), QStringLiteral("TAG_NO")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, QStringLiteral("TAG_NO=FV-101\n"));
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no register NO_SUCH_REG"))) << qPrintable(missing.err);
}

TEST_F(CliConfigValues, SetStoresCheckedValuesAndSavesTheFile)
{
    const CliRun r = run({QStringLiteral("set"), file(), QStringLiteral("POSNER_SAT=87.5"), QStringLiteral("PROP_GAIN=120"),
                          QStringLiteral("TAG_NO=PV-7/B"), QStringLiteral("IARRAY_ptr_3=-1")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("POSNER_SAT=87.5\nPROP_GAIN=120\nTAG_NO=PV-7/B\nIARRAY_ptr_3=-1\n"));
    const QString saved = QString::fromLatin1(bytes(file()));
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\n232\t87.5\r\n"))) << "POSNER_SAT is register 232";
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\n42\t120\r\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\n890\t-1\r\n")));
    const CliRun back = run({QStringLiteral("get"), file(), QStringLiteral("TAG_NO")});
    EXPECT_EQ(back.out, QStringLiteral("TAG_NO=PV-7/B\n"));
    // no temporary file is left beside it
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral(".tmp")));
}

TEST_F(CliConfigValues, ARefusedValueLeavesTheFileByteIdentical)
{
    const QByteArray before = bytes(file());
    struct Case
    {
        const char *what;
        QStringList assignments;
        const char *reason;
    };
    const Case cases[] = {
        {"float above its range", {"POSNER_SAT=150"}, "POSNER_SAT=150 refused: Value out of range! The valid range is 0 to 100."},
        {"one good value and one bad", {"PROP_GAIN=120", "POSNER_SAT=-3"}, "The valid range is 0 to 100."},
        {"word outside 16 bits", {"PROP_GAIN=70000"}, "The valid range is 1 to 9999."},
        {"integer pointer not a whole number", {"IARRAY_ptr_1=2.5"}, "Not a whole number!"},
        {"float not a number", {"POSNER_SAT=abc"}, "Not a number!"},
        {"text longer than the register", {"TAG_NO=ABCDEFGHIJKLMNOPQ"}, "at most 16 characters"},
        {"read-only register", {"my_addr=7"}, "my_addr is not an editable register (type ROW02)"},
        {"unknown register", {"NO_SUCH_REG=1"}, "no register NO_SUCH_REG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = run(QStringList{QStringLiteral("set"), file()} + c.assignments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.reason))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing changed"))) << qPrintable(r.err);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(bytes(file()), before);
    }
}

TEST_F(CliConfigValues, BadUsageAndUnreadableFiles)
{
    EXPECT_EQ(run({QStringLiteral("set"), file()}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("set"), file(), QStringLiteral("POSNER_SAT")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("get"), file()}).exitCode, 2);
    const CliRun missing = run({QStringLiteral("set"), tree.path(QStringLiteral("User/None.kct")), QStringLiteral("PROP_GAIN=5")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no such configuration file"))) << qPrintable(missing.err);
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("User/None.kct"))));
}

TEST_F(CliConfigValues, PointsToFollowsTheModelsPointerRule)
{
    // the same table as a model that maps registers 0 to 115 only: its own definition file
    ASSERT_TRUE(QFile::copy(tree.path(QStringLiteral("Definitions/Nemorak II 02.14r")),
                            tree.path(QStringLiteral("Definitions/Nemorak NT 02.14r"))));
    QString text = QString::fromLatin1(bytes(file()));
    text.replace(QStringLiteral("\r\n704\tNemorak II\r\n"), QStringLiteral("\r\n704\tNemorak NT\r\n"));
    const QString nt = tree.path(QStringLiteral("User/Small.kct"));
    tree.writeFile(QStringLiteral("User/Small.kct"), text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (const QString &path : {file(), nt}) {
        ASSERT_EQ(run({QStringLiteral("set"), path, QStringLiteral("IARRAY_ptr_1=200"), QStringLiteral("FARRAY_ptr_2=-1")}).exitCode, 0);
    }
    const QStringList names = {QStringLiteral("IARRAY_ptr_1"), QStringLiteral("FARRAY_ptr_1"), QStringLiteral("FARRAY_ptr_2"),
                               QStringLiteral("--points-to")};
    // Nemorak II: register 200 is a float (70201); the float map's 200 too; -1 points nowhere
    const CliRun large = run(QStringList{QStringLiteral("get"), file()} + names);
    ASSERT_EQ(large.exitCode, 0) << qPrintable(large.err);
    EXPECT_EQ(large.out, QStringLiteral("IARRAY_ptr_1=70201\nFARRAY_ptr_1=70201\nFARRAY_ptr_2=-1\n"));
    // the small model takes every number above 115 as register 0 (30001)
    const CliRun small = run(QStringList{QStringLiteral("get"), nt} + names);
    ASSERT_EQ(small.exitCode, 0) << qPrintable(small.err);
    EXPECT_EQ(small.out, QStringLiteral("IARRAY_ptr_1=30001\nFARRAY_ptr_1=30001\nFARRAY_ptr_2=30001\n"));
}
