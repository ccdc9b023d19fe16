// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/TqnPellorin.h"

#include "InstallTree.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TqnPellorin, FoldersFromWindowsStyleWorkingFolder)
{
    // no versions.txt there: only the first two folders are set, the rest stay empty
    const TqnPellorin p(QStringLiteral("C:\\Apps\\Prog\\Bin"));
    EXPECT_EQ(p.ProgramFolder, QStringLiteral("C:\\Apps\\Prog\\Bin\\"));
    EXPECT_EQ(p.BaseFolder, QStringLiteral("C:\\Apps\\Prog\\"));
    EXPECT_TRUE(p.UserFolder.isEmpty());
    EXPECT_TRUE(p.ModemsFolder.isEmpty());
    EXPECT_EQ(p.HintPause, 0);
    EXPECT_FALSE(p.creationError().isEmpty());
}

TEST(TqnPellorin, FoldersFromInstalledTree)
{
    InstallTree tree;
    const TqnPellorin p(tree.binFolder());
    const QString root = tree.root();
    EXPECT_TRUE(p.creationError().isEmpty()) << p.creationError().toStdString();
    EXPECT_EQ(p.ProgramFolder, root + QStringLiteral("Bin/"));
    EXPECT_EQ(p.BaseFolder, root);
    EXPECT_EQ(p.UserFolder, root + QStringLiteral("User/"));
    EXPECT_EQ(p.DefinitionsFolder, root + QStringLiteral("Definitions/"));
    EXPECT_EQ(p.TemplatesFolder, root + QStringLiteral("Templates/"));
    EXPECT_EQ(p.StandardTemplatesFolder, root + QStringLiteral("Templates/Standard/"));
    EXPECT_EQ(p.HelpFolder, root + QStringLiteral("Bin/Help/"));
    EXPECT_EQ(p.NetworkFolder, root + QStringLiteral("Bin/Network/"));
    EXPECT_EQ(p.ModemsFolder, root + QStringLiteral("Bin/Network/Modems"));
    EXPECT_EQ(p.DocumentsFolder, root + QStringLiteral("Bin/Documents/"));
    EXPECT_EQ(p.HintPause, 3000);
    EXPECT_EQ(p.RefreshRate, 500);
}

TEST(TqnPellorin, MissingSettingsFileStopsAfterFolders)
{
    InstallTree tree;
    QFile::remove(tree.path(QStringLiteral("Bin/Pellorin XP.spf")));
    const TqnPellorin p(tree.binFolder());
    EXPECT_EQ(p.UserFolder, tree.root() + QStringLiteral("User/"));
    EXPECT_EQ(p.HintPause, 3000);
    EXPECT_EQ(p.RefreshRate, 0);
    EXPECT_FALSE(p.creationError().isEmpty());
}

struct SettingsCase
{
    const char *name;
    const char *file;
    qint16 refreshRate;
    bool euroDate;
    bool stops;
};

class SettingsRead : public ::testing::TestWithParam<SettingsCase>
{
};

TEST_P(SettingsRead, ReadsTheThreeSettings)
{
    const SettingsCase &c = GetParam();
    InstallTree tree;
    tree.writeFile(QStringLiteral("Bin/Pellorin XP.spf"), QString::fromLatin1(c.file));
    const TqnPellorin p(tree.binFolder());
    EXPECT_EQ(p.RefreshRate, c.refreshRate);
    EXPECT_EQ(p.EuroDate, c.euroDate);
    EXPECT_EQ(!p.creationError().isEmpty(), c.stops);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    ::testing::Values(SettingsCase{"EuroDateMinusOne", "EuroDate=-1\nRefreshRate=250\n", 250, true, false},
                      SettingsCase{"EuroDateOne", "EuroDate=1\n", 0, true, false},
                      SettingsCase{"EuroDateTrueWord", "eurodate=TRUE\n", 0, true, false},
                      SettingsCase{"EuroDateFalseWord", "EuroDate=false\n", 0, false, false},
                      SettingsCase{"EuroDateGarbage", "RefreshRate=300\nEuroDate=maybe\n", 300, false, true},
                      SettingsCase{"RefreshRateNotNumber", "RefreshRate=abc\n", 0, false, false},
                      SettingsCase{"FirstKeyWins", "RefreshRate=750\nREFRESHRATE=100\n", 750, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TqnPellorin, SaveSettingsKeepsForeignLinesAndRemovesEmptyFluidTable)
{
    InstallTree tree;
    tree.writeFile(QStringLiteral("Bin/Pellorin XP.spf"),
                   QStringLiteral("ComPort3=/dev/ttyUSB0\nActiveFluidTableName=C:\\x.fdt\nRefreshRate=500\nCustom=a=b\n"));
    TqnPellorin p(tree.binFolder());
    p.ActiveFluidTableName.clear();
    p.EuroDate = true;
    p.RefreshRate = 1000;
    ASSERT_TRUE(p.SaveSettings());
    EXPECT_EQ(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")),
              QStringLiteral("ComPort3=/dev/ttyUSB0\r\nRefreshRate=1000\r\nCustom=a=b\r\nEuroDate=-1\r\n"));
    const TqnPellorin again(tree.binFolder());
    EXPECT_TRUE(again.EuroDate);
    EXPECT_EQ(again.RefreshRate, 1000);
    EXPECT_EQ(again.setting(QStringLiteral("comport3")), QStringLiteral("/dev/ttyUSB0"));
}

TEST(TqnPellorin, SaveSettingsFailureLeavesOldFile)
{
    InstallTree tree;
    TqnPellorin p(tree.binFolder());
    const QString before = tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"));
    QFile::setPermissions(tree.binFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    p.RefreshRate = 42;
    const bool saved = p.SaveSettings(&error);
    QFile::setPermissions(tree.binFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (saved)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")), before);
}

struct VersionCase
{
    const char *name;
    const char *version;
    const char *rewritten;
    bool supported;
};

class SupportedVersion : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(SupportedVersion, Answers)
{
    InstallTree tree;
    tree.writeFile(QStringLiteral("Bin/versions.txt"), QStringLiteral("00.21\n02.14\n"));
    const TqnPellorin p(tree.binFolder());
    QString v = QString::fromLatin1(GetParam().version);
    EXPECT_EQ(p.IsSupportedVersion(v), GetParam().supported);
    EXPECT_EQ(v, QString::fromLatin1(GetParam().rewritten));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SupportedVersion,
    ::testing::Values(VersionCase{"OldNumberRewritten", "0.2", "00.21", true},
                      VersionCase{"LowerCaseCAcceptedUnlisted", "1.5c", "1.5c", true},
                      VersionCase{"Listed", "02.14", "02.14", true},
                      VersionCase{"Unlisted", "03.99", "03.99", false},
                      VersionCase{"UnparsableBecomesOld", "xyz", "00.21", true},
                      VersionCase{"UpperCaseCIsParsedAsNumber", "1.5C", "00.21", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TqnPellorin, SiteDataFolderTakesTheWritableParts)
{
    InstallTree tree;
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    const QString siteRoot = site.path() + QStringLiteral("/pellorin");
    qputenv("PELLORIN_DATA_DIR", siteRoot.toLocal8Bit());
    const QString shippedSettings = tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"));
    {
        TqnPellorin p(tree.binFolder());
        ASSERT_TRUE(p.creationError().isEmpty()) << p.creationError().toStdString();
        EXPECT_TRUE(p.usesSiteDataFolder());
        EXPECT_EQ(p.DataFolder, siteRoot + u'/');
        EXPECT_EQ(p.UserFolder, siteRoot + QStringLiteral("/User/"));
        EXPECT_EQ(p.NetworkFolder, siteRoot + QStringLiteral("/Network/"));
        EXPECT_EQ(p.settingsPath(), siteRoot + QStringLiteral("/Pellorin XP.spf"));
        // shipped, read-only parts stay in the program folder
        EXPECT_EQ(p.ProgramFolder, tree.root() + QStringLiteral("Bin/"));
        EXPECT_EQ(p.HelpFolder, tree.root() + QStringLiteral("Bin/Help/"));
        EXPECT_EQ(p.ModemsFolder, tree.root() + QStringLiteral("Bin/Network/Modems"));
        EXPECT_EQ(p.DefinitionsFolder, tree.root() + QStringLiteral("Definitions/"));
        EXPECT_TRUE(QFileInfo(p.UserFolder).isDir());
        // a new site starts from the shipped settings; saving changes only the site's copy
        EXPECT_EQ(p.RefreshRate, 500);
        p.RefreshRate = 1500;
        ASSERT_TRUE(p.SaveSettings());
    }
    EXPECT_EQ(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")), shippedSettings);
    {
        // the next start reads the site's settings, not the shipped ones again
        const TqnPellorin again(tree.binFolder());
        EXPECT_EQ(again.RefreshRate, 1500);
    }
    qunsetenv("PELLORIN_DATA_DIR");
    const TqnPellorin plain(tree.binFolder());
    EXPECT_FALSE(plain.usesSiteDataFolder());
    EXPECT_EQ(plain.DataFolder, plain.ProgramFolder);
    EXPECT_EQ(plain.settingsPath(), tree.root() + QStringLiteral("Bin/Pellorin XP.spf"));
    EXPECT_EQ(plain.RefreshRate, 500);
}
