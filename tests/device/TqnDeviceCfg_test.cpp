// SPDX-License-Identifier: GPL-2.0-or-later
// Loading, merging and saving configuration tables.
#include "device/TqnDeviceCfg.h"

#include "InstallTree.h"
#include "LocaleScope.h"
#include "device/DeviceGlobals.h"
#include "device/TqnSingle.h"
#include "foundation/UnitCommon.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class TqnDeviceCfgTest : public ::testing::Test
{
protected:
    // Builds a configuration whose definitions and templates folders lie inside this test's tree.
    // An empty tableRelative is passed by tests that load a template by name or never read a
    // table, so TableFile only matters when LoadTable or SaveTable is called.
    TqnDeviceCfg makeCfg(const QString &tableRelative)
    {
        TqnDeviceCfg cfg(QString{});
        cfg.SetFolders(tree.path(QStringLiteral("Definitions/")),
                       tree.path(QStringLiteral("Templates/Standard/")));
        cfg.TableFile = tree.path(tableRelative);
        return cfg;
    }
    // A small definition "Mini <version>r" with registers 0, 600, 704.
    void writeMiniDefinition(const QString &version)
    {
        // The file name "Mini " + version + "r" is what a table naming model "Mini" and that
        // version must resolve to; each line gives register, name, type, range and description,
        // the fields a merge appends after a table's value.
        tree.writeFile(QStringLiteral("Definitions/Mini ") + version + u'r',
                       QStringLiteral("0\tSTATUS\tROW02\tBits\tStatus\n"
                                      "600\tVER_NUM\tROS16\tText\tVersion\n"
                                      "704\tDEVICE_TYPE\tROS16\tText\tModel\n"));
    }
    // Holds the shipped definitions and templates, which the tests load without writing them, plus
    // every file the tests write; all paths go through tree.path so nothing outside it is touched.
    InstallTree tree;
};

} // namespace

// A template load returns its line count, takes Model and Version from its arguments and merges
// the definition, so names resolve both ways, as TAG_NO and 1266 show.
TEST_F(TqnDeviceCfgTest, LoadsEveryShippedTemplate)
{
    TqnDeviceCfg cfg = makeCfg({});
    ASSERT_GT(cfg.LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")), 0)
        << cfg.lastError().toStdString();
    EXPECT_TRUE(cfg.DefinitionLoaded);
    EXPECT_EQ(cfg.Model, QStringLiteral("Nemorak 3"));
    EXPECT_EQ(cfg.Version, QStringLiteral("03.20"));
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("TAG_NO")), 1266);
    EXPECT_EQ(cfg.GetNameOf(1266), QStringLiteral("TAG_NO"));
}

// The stored text of register 600 picks the definition: "0.2" and the non-number "garbage" both
// become "00.21", while "c1.51" and an ordinary "01.02" are used as written.
TEST_F(TqnDeviceCfgTest, OldVersionBecomes0021AndC151Stays)
{
    struct Case { const char *stored; const char *version; };
    // The tree is shared by all iterations, so definitions written by earlier cases are still
    // present; the DefinitionFile suffix check proves the right one was chosen among them.
    for (const Case c : {Case{"0.2", "00.21"}, Case{"garbage", "00.21"}, Case{"c1.51", "c1.51"},
                         Case{"01.02", "01.02"}}) {
        SCOPED_TRACE(c.stored);
        writeMiniDefinition(QString::fromLatin1(c.version));
        // Three registers (0, 600, 704) exactly match the Mini definition, so a full merge reports
        // 3.
        tree.writeFile(QStringLiteral("User/t.kct"),
                       QStringLiteral("0\t0\n600\t") + QString::fromLatin1(c.stored)
                           + QStringLiteral("\n704\tMini\n"));
        TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/t.kct"));
        EXPECT_EQ(cfg.LoadTable(), 3);
        EXPECT_EQ(cfg.Version, QString::fromLatin1(c.version));
        EXPECT_TRUE(cfg.DefinitionFile.endsWith(QStringLiteral("Mini ") + QString::fromLatin1(c.version) + u'r'));
        // The normalised version only chooses the definition file; the table's own text for
        // register 600 is kept unchanged.
        EXPECT_EQ(cfg.GetValueOf(600), QString::fromLatin1(c.stored)) << "the table keeps its own text";
    }
}

TEST_F(TqnDeviceCfgTest, IdentityFromNewRegistersWhenListed)
{
    writeMiniDefinition(QStringLiteral("00.21"));
    // 1250 and 1354 listed: they name the definition ("Mini 0.2" -> "Mini 00.21").
    tree.writeFile(QStringLiteral("User/a.kct"),
                   QStringLiteral("0\t0\n600\t09.99\n704\tOther\n1250\t0.2\n1354\tMini\n"));
    TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/a.kct"));
    cfg.LoadTable();
    EXPECT_EQ(cfg.Model, QStringLiteral("Mini"));
    EXPECT_EQ(cfg.Version, QStringLiteral("00.21"));
    EXPECT_TRUE(cfg.DefinitionLoaded);
    // Without them: 600 and 704.
    tree.writeFile(QStringLiteral("User/b.kct"), QStringLiteral("0\t0\n600\t0.1\n704\tMini\n"));
    TqnDeviceCfg older = makeCfg(QStringLiteral("User/b.kct"));
    EXPECT_EQ(older.LoadTable(), 3);
    EXPECT_EQ(older.Model, QStringLiteral("Mini"));
}

// In the comma form the first comma separates register from value; a second comma is kept as part
// of the value.
TEST_F(TqnDeviceCfgTest, CommaFormKeepsSecondComma)
{
    writeMiniDefinition(QStringLiteral("01.02"));
    tree.writeFile(QStringLiteral("User/c.kct"),
                   QStringLiteral("0,5\n600,01.02\n704,Mini\n"));
    TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/c.kct"));
    // "0,5" gives value "5", and the merge with the definition supplies names, as DEVICE_TYPE for
    // 704 shows.
    ASSERT_EQ(cfg.LoadTable(), 3);
    EXPECT_EQ(cfg.GetValueOf(0), QStringLiteral("5"));
    EXPECT_EQ(cfg.GetNameOf(704), QStringLiteral("DEVICE_TYPE"));
    // A second comma stays in the value.
    tree.writeFile(QStringLiteral("User/d.kct"), QStringLiteral("0,1,5\n600,01.02\n704,Mini\n"));
    TqnDeviceCfg two = makeCfg(QStringLiteral("User/d.kct"));
    ASSERT_EQ(two.LoadTable(), 3);
    // "0,1,5" splits only at the first comma, leaving "1,5".
    EXPECT_EQ(two.GetValueOf(0), QStringLiteral("1,5"));
}

// A table lacking a register that its definition lists is refused as a whole: the earlier merged
// state survives untouched.
TEST_F(TqnDeviceCfgTest, MissingDefinitionRegisterLeavesTableAsBefore)
{
    writeMiniDefinition(QStringLiteral("01.02"));
    // TableFile is only read when LoadTable runs, so it may be set before the file is written.
    TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/good.kct"));
    tree.writeFile(QStringLiteral("User/good.kct"), QStringLiteral("0\t7\n600\t01.02\n704\tMini\n"));
    ASSERT_EQ(cfg.LoadTable(), 3);
    // Snapshot of the merged lines from the good load, compared after the failed one.
    const QStringList before = cfg.Lines;
    // Register 0 is missing: the load fails, names the register and leaves everything as it was.
    tree.writeFile(QStringLiteral("User/bad.kct"), QStringLiteral("600\t01.02\n704\tMini\n"));
    cfg.TableFile = tree.path(QStringLiteral("User/bad.kct"));
    // Zero means nothing was merged; the error text names the missing register, here register 0.
    EXPECT_EQ(cfg.LoadTable(), 0);
    EXPECT_TRUE(cfg.lastError().contains(QStringLiteral("Register 0 ")));
    EXPECT_EQ(cfg.Lines, before);
    // ValueColumn, DefinitionLoaded and Version still hold the values from the good load, not
    // reset ones.
    EXPECT_EQ(cfg.ValueColumn, 1);
    EXPECT_TRUE(cfg.DefinitionLoaded);
    EXPECT_EQ(cfg.Version, QStringLiteral("01.02"));
}

TEST_F(TqnDeviceCfgTest, MissingFilesAnswerZero)
{
    TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/none.kct"));
    // With no table file there is nothing to read: the answer is 0 and neither Lines nor Model is
    // filled.
    EXPECT_EQ(cfg.LoadTable(), 0);
    EXPECT_TRUE(cfg.Lines.isEmpty());
    EXPECT_TRUE(cfg.Model.isEmpty());
    tree.writeFile(QStringLiteral("User/x.kct"), QStringLiteral("0\t0\n600\t01.02\n704\tNobody\n"));
    cfg.TableFile = tree.path(QStringLiteral("User/x.kct"));
    // The table reads but "Nobody 01.02" has no definition, so the answer is 0 and
    // DefinitionLoaded stays false, yet Model and the raw lines are kept.
    EXPECT_EQ(cfg.LoadTable(), 0);
    EXPECT_FALSE(cfg.DefinitionLoaded);
    EXPECT_EQ(cfg.Model, QStringLiteral("Nobody"));
    // The raw table also has its value in column 1, so GetValueOf works on it without a merge.
    EXPECT_EQ(cfg.GetValueOf(600), QStringLiteral("01.02")) << "unmerged table";
}

// Model and version of a table come from the file: one that names a path must not pick a
// definition outside the definitions folder (one is planted in the user folder here).
TEST_F(TqnDeviceCfgTest, ModelOrVersionNamingAPathLoadsNoDefinition)
{
    writeMiniDefinition(QStringLiteral("01.02"));
    // A well-formed definition lies in the user folder; every case below names it in some way, and
    // none may load it.
    tree.writeFile(QStringLiteral("User/evil 01.02r"), QStringLiteral("0\tSTATUS\tROW02\tBits\tPlanted\n"
                                                                     "600\tVER_NUM\tROS16\tText\tVersion\n"
                                                                     "704\tDEVICE_TYPE\tROS16\tText\tModel\n"));
    // Each case has a model or version that is not a plain file name: a parent folder,
    // backslashes, a control character, a drive prefix or an empty model.
    const struct
    {
        const char *name;
        QString model;
        QString version;
    } cases[] = {
        {"parent folder in the model", QStringLiteral("../User/evil"), QStringLiteral("01.02")},
        {"backslashes", QStringLiteral("..\\User\\evil"), QStringLiteral("01.02")},
        // (a table's own version text is always a number: any other becomes "00.21")
        {"parent folder in the version", QStringLiteral("Mini"), QStringLiteral("01.02/../../User/x")},
        {"control character", QStringLiteral("Mi\x01ni"), QStringLiteral("01.02")},
        {"drive letter", QStringLiteral("C:evil"), QStringLiteral("01.02")},
        {"empty model", QString(), QStringLiteral("01.02")},
    };
    // Each case is tried three ways: through a table file, through LoadStandardTemplate and
    // through LoadDefinitionOf.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tree.writeFile(QStringLiteral("User/p.kct"), QStringLiteral("0\t0\n600\t") + c.version + QStringLiteral("\n704\t")
                                                         + c.model + u'\n');
        TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/p.kct"));
        EXPECT_EQ(cfg.LoadTable(), 0);
        EXPECT_FALSE(cfg.DefinitionLoaded);
        EXPECT_FALSE(cfg.DefinitionFile.contains(QStringLiteral("evil")));
        // LoadTable turns a version text that is not a number into "00.21" before the look-up, so
        // the slash case fails as a definition that is not found rather than as a refused name,
        // and its DefinitionFile and message differ.
        if (!c.version.contains(u'/')) {
            EXPECT_TRUE(cfg.DefinitionFile.isEmpty());
            EXPECT_TRUE(cfg.lastError().contains(QStringLiteral("cannot name a device file"))) << qPrintable(cfg.lastError());
        }
        // The failed merge leaves the raw table lines in place.
        EXPECT_EQ(cfg.GetValueOf(600), c.version) << "unmerged table";

        TqnDeviceCfg byName = makeCfg({});
        // The template look-up takes model and version directly and refuses them before reading
        // anything, leaving Lines empty.
        EXPECT_EQ(byName.LoadStandardTemplate(c.model, c.version), 0);
        EXPECT_TRUE(byName.Lines.isEmpty());
        EXPECT_TRUE(byName.lastError().contains(QStringLiteral("cannot name a device file")));

        TqnDeviceCfg definition = makeCfg({});
        // LoadDefinitionOf takes folder, model and version as given, so even the slash version
        // reaches the name check here.
        EXPECT_EQ(definition.LoadDefinitionOf(tree.path(QStringLiteral("Definitions/")), c.model, c.version), 0);
        EXPECT_TRUE(definition.Lines.isEmpty());
        EXPECT_FALSE(definition.DefinitionLoaded);
    }
    // The same names without the path load.
    tree.writeFile(QStringLiteral("User/p.kct"), QStringLiteral("0\t0\n600\t01.02\n704\tMini\n"));
    // Control case: the plain names load all three lines, so the failures above come from the
    // names alone.
    EXPECT_EQ(makeCfg(QStringLiteral("User/p.kct")).LoadTable(), 3);
}

// The field look-ups read the first 255 characters of a line: a value reaching past them (on its
// own, or once the definition's fields follow it) is refused on load and on save, never cut.
TEST_F(TqnDeviceCfgTest, AValueLongerThanALineHoldsIsRefusedNotCut)
{
    // The definition's fields for register 0 add "\tSTATUS", "\tROW02", "\tBits" and "\tStatus",
    // 25 characters, after "0\t" and the value.
    writeMiniDefinition(QStringLiteral("01.02"));
    tree.writeFile(QStringLiteral("User/good.kct"), QStringLiteral("0\t7\n600\t01.02\n704\tMini\n"));
    // Merged line lengths: 200 gives 2 + 200 + 25 = 227, within 255; 240 gives 242 alone but 267
    // merged; 300 is already 302 alone.
    const struct
    {
        const char *name;
        int length;
        bool loads;
    } cases[] = {
        {"fits with the definition's fields", 200, true},
        {"fits alone, not with the definition's fields", 240, false},
        {"longer than a line alone", 300, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a good merged load, so "before" is a merged table that a refused
        // load must leave intact.
        TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/good.kct"));
        ASSERT_EQ(cfg.LoadTable(), 3);
        const QStringList before = cfg.Lines;
        const QString value(c.length, u'x');
        tree.writeFile(QStringLiteral("User/long.kct"), QStringLiteral("0\t") + value + QStringLiteral("\n600\t01.02\n704\tMini\n"));
        cfg.TableFile = tree.path(QStringLiteral("User/long.kct"));
        if (c.loads) {
            ASSERT_EQ(cfg.LoadTable(), 3);
            EXPECT_EQ(cfg.GetValueOf(0), value);
            // The type after the value is still read correctly, showing the 200-character value
            // was neither cut nor pushing later fields past the limit.
            EXPECT_EQ(cfg.GetDataTypeOf(0), QStringLiteral("ROW02"));
            continue;
        }
        EXPECT_EQ(cfg.LoadTable(), 0);
        EXPECT_TRUE(cfg.lastError().contains(QStringLiteral("Register 0 ")));
        // The message reports the value's own length, such as "240 characters", not the merged
        // line length.
        EXPECT_TRUE(cfg.lastError().contains(QStringLiteral("%1 characters").arg(c.length))) << qPrintable(cfg.lastError());
        EXPECT_EQ(cfg.Lines, before) << "the table in memory stays as it was";
    }
    // A value set in memory that is too long is not saved cut short: nothing is written.
    TqnDeviceCfg cfg = makeCfg(QStringLiteral("User/good.kct"));
    ASSERT_EQ(cfg.LoadTable(), 3);
    const QString saved = tree.readFile(QStringLiteral("User/good.kct"));
    // SetValueOf accepts the 300-character value; only SaveTable refuses it, returning false and
    // leaving the file on disk as it was read.
    cfg.SetValueOf(0, QString(300, u'y'));
    EXPECT_FALSE(cfg.SaveTable());
    EXPECT_TRUE(cfg.lastError().contains(QStringLiteral("300 characters")));
    EXPECT_EQ(tree.readFile(QStringLiteral("User/good.kct")), saved);
}

// SaveTable appends ".kct" to a name that lacks it and writes CRLF line ends; reloading the file
// returns the same lines and count.
TEST_F(TqnDeviceCfgTest, SaveTableAppendsKctAndRoundTrips)
{
    TqnDeviceCfg cfg = makeCfg({});
    // The template fills Lines so the saved file has content to compare.
    ASSERT_GT(cfg.LoadStandardTemplate(QStringLiteral("Nemorak II"), QStringLiteral("02.14")), 0);
    cfg.SetValueOf(616, QStringLiteral("PV-7"));
    cfg.TableFile = tree.path(QStringLiteral("User/saved"));
    ASSERT_TRUE(cfg.SaveTable()) << cfg.lastError().toStdString();
    EXPECT_EQ(cfg.TableFile, tree.path(QStringLiteral("User/saved.kct")));
    // The first saved line is register 0 with value 0 ended by CRLF.
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/saved.kct")).startsWith(QStringLiteral("0\t0\r\n")));
    TqnDeviceCfg again = makeCfg(QStringLiteral("User/saved.kct"));
    // The count LoadTable returns on reload equals the LineCount of the configuration that was
    // saved.
    ASSERT_EQ(again.LoadTable(), cfg.LineCount);
    EXPECT_EQ(again.Lines, cfg.Lines);

    // A configuration that never loaded anything still saves successfully, creating a zero-length
    // file.
    TqnDeviceCfg empty = makeCfg(QStringLiteral("User/empty.kct"));
    ASSERT_TRUE(empty.SaveTable());
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("User/empty.kct"))));
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/empty.kct")).isEmpty());

    TqnDeviceCfg nowhere = makeCfg(QStringLiteral("User/no/such/folder/x.kct"));
    // Lines and ValueColumn are set by hand so there is content to write; the folder does not
    // exist, so the save fails with an error message.
    nowhere.Lines = cfg.Lines;
    nowhere.ValueColumn = 1;
    EXPECT_FALSE(nowhere.SaveTable());
    EXPECT_FALSE(nowhere.lastError().isEmpty());
}

// A float register's text written under a decimal-comma locale is saved with "."; it reads back
// the same under either locale, and SafeStrToFloat also reads the older "-0,125" form.
TEST_F(TqnDeviceCfgTest, AConfigurationSavedOnADecimalCommaWorkstationOpensUnchangedElsewhere)
{
    const QString saved = QStringLiteral("User/comma.kct");
    {
        // the configuration screens store a float register's text (TqnSingle::AsText)
        const LocaleScope comma(LocaleScope::decimalComma());
        TqnDeviceCfg cfg = makeCfg({});
        ASSERT_GT(cfg.LoadStandardTemplate(QStringLiteral("Nemorak II"), QStringLiteral("02.14")), 0);
        // The TqnSingle constructor resolves its register through the global configuration, so
        // ConfigInMemory points at cfg only during construction and is cleared before cfg goes out
        // of scope.
        ConfigInMemory = &cfg;
        TqnSingle span(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SPAN_posn"));
        ConfigInMemory = nullptr;
        // The template's range for SPAN_posn gives -1.0 as the minimum, so -0.125 is inside the
        // range.
        EXPECT_DOUBLE_EQ(span.Minimum, -1.0);
        span.SetValue(-0.125);
        cfg.SetValueOf(200, span.AsText());
        cfg.TableFile = tree.path(saved);
        ASSERT_TRUE(cfg.SaveTable());
    }
    // The leading "\n" anchors the match to a line that starts with register 200, so a line such
    // as "1200…" cannot match.
    EXPECT_TRUE(tree.readFile(saved).contains(QStringLiteral("\n200\t-0.125\r\n")));
    for (const QLocale &locale : {QLocale::c(), LocaleScope::decimalComma()}) {
        SCOPED_TRACE(locale.name().toStdString());
        const LocaleScope scope(locale);
        TqnDeviceCfg opened = makeCfg(saved);
        ASSERT_GT(opened.LoadTable(), 0);
        EXPECT_EQ(opened.GetValueOf(200), QStringLiteral("-0.125"));
        // SafeStrToFloat reads "." under either locale; the line below shows it also reads ",".
        EXPECT_DOUBLE_EQ(SafeStrToFloat(opened.GetValueOf(200)), -0.125);
        // a table of the older comma form still reads as the same number
        opened.SetValueOf(200, QStringLiteral("-0,125"));
        EXPECT_DOUBLE_EQ(SafeStrToFloat(opened.GetValueOf(200)), -0.125);
    }
}

// TagName keeps the text as given; TagFileName replaces "/" and "\" with "_", so "FV/101\A"
// becomes "FV_101_A". ".." is not kept as is, and an empty tag gives an empty file name.
TEST_F(TqnDeviceCfgTest, SetTagMakesAFolderName)
{
    TqnDeviceCfg cfg(QString{});
    cfg.SetTag(QStringLiteral("FV/101\\A"));
    EXPECT_EQ(cfg.TagName, QStringLiteral("FV/101\\A"));
    EXPECT_EQ(cfg.TagFileName, QStringLiteral("FV_101_A"));
    cfg.SetTag(QStringLiteral(".."));
    EXPECT_NE(cfg.TagFileName, QStringLiteral(".."));
    cfg.SetTag({});
    EXPECT_TRUE(cfg.TagFileName.isEmpty());
    // This configuration never set an address, so DeviceAddress is still -1 after the SetTag
    // calls.
    EXPECT_EQ(cfg.DeviceAddress, -1);
}
