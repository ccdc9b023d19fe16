// SPDX-License-Identifier: GPL-2.0-or-later
// File-dialog extension rules, the account boxes' characters, help topics and port names.
#include "foundation/ComPortMap.h"
#include "app/core/FileDialogRules.h"
#include "foundation/HelpTopics.h"
#include "app/core/InputRules.h"

#include "InstallTree.h"
#include "foundation/TqnPellorin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileDialogRules, OpenLowerCasesNewKeepsTheExtensionAsTyped)
{
    EXPECT_EQ(FileDialogRules::openExtension(QStringLiteral("/u/A.KCT")), QStringLiteral(".kct"));
    EXPECT_EQ(FileDialogRules::newExtension(QStringLiteral("/t/A.STF")), QStringLiteral(".STF"));
    EXPECT_EQ(FileDialogRules::newExtension(QStringLiteral("C:\\t\\a.b\\plain")), QString());
    EXPECT_EQ(FileDialogRules::openExtension(QStringLiteral("/u/dir.v2/file")), QString());
    EXPECT_EQ(FileDialogRules::openExtension(QStringLiteral("/u/x.tar.CCT")), QStringLiteral(".cct"));
}

TEST(FileDialogRules, SaveAsFilterIndexGivesTheDefaultExtension)
{
    const struct
    {
        int index;
        const char *suffix;
    } cases[] = {{1, "kct"}, {2, "fdt"}, {3, "ana"}, {4, "lgr"}, {5, "evt"}, {6, "*"}, {0, "kct"}, {7, "kct"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(FileDialogRules::saveAsDefaultSuffix(c.index), QString::fromLatin1(c.suffix));
        EXPECT_EQ(FileDialogRules::saveAsFileExtension(c.index), u'.' + QString::fromLatin1(c.suffix));
    }
    EXPECT_EQ(FileDialogRules::toNameFilters(FileDialogRules::saveAsFilter()).size(), 6);
    EXPECT_EQ(FileDialogRules::toNameFilters(FileDialogRules::openFilter()).value(0),
              QStringLiteral("Configuration table (*.kct)"));
    EXPECT_EQ(FileDialogRules::toNameFilters(FileDialogRules::fluidTableFilter()).value(0),
              QStringLiteral("Fluid Table (*.fdt)"));
}

TEST(FileDialogRules, FluidTableFromATemplateIsNamedInTheUserFolder)
{
    EXPECT_EQ(FileDialogRules::fluidTableNameFromTemplate(QStringLiteral("C:\\T\\water.ftf"), QStringLiteral("C:\\U\\")),
              QStringLiteral("C:\\U\\water.fdt"));
    EXPECT_EQ(FileDialogRules::fluidTableNameFromTemplate(QStringLiteral("/t/Gas.ftf.ftf"), QStringLiteral("/u/")),
              QStringLiteral("/u/gas.fdt"));
}

TEST(InputRules, OnlyDigitsOneToNineAndLettersPass)
{
    for (QChar c : QStringLiteral("19azAZ"))
        EXPECT_TRUE(InputRules::acceptsAccountChar(c)) << c.toLatin1();
    for (QChar c : QStringLiteral("0 ,.-_\t\r\xe9"))
        EXPECT_FALSE(InputRules::acceptsAccountChar(c)) << int(c.unicode());
    EXPECT_EQ(InputRules::filterAccountText(QStringLiteral("a0b 9,Z")), QStringLiteral("ab9Z"));
}

TEST(HelpTopics, ContextTopicElseTheIndex)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    EXPECT_EQ(HelpTopics::topicPath(folder, 110), QString());
    QFile index(folder + QStringLiteral("index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    EXPECT_EQ(HelpTopics::topicPath(folder, 110), folder + QStringLiteral("index.html"));
    QFile topic(folder + QStringLiteral("110.html"));
    ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
    topic.close();
    EXPECT_EQ(HelpTopics::topicPath(folder, 110), folder + QStringLiteral("110.html"));
}

TEST(HelpTopics, EveryKnownContextHasItsTopicAndIsListedInTheContents)
{
    const QString folder = InstallTree::sourceDataFolder() + QStringLiteral("/Bin/Help/");
    QFile indexFile(folder + QStringLiteral("index.html"));
    ASSERT_TRUE(indexFile.open(QIODevice::ReadOnly));
    const QString index = QString::fromUtf8(indexFile.readAll());
    QSet<int> seen;
    for (const HelpTopics::Topic &topic : HelpTopics::known()) {
        EXPECT_FALSE(seen.contains(topic.context)) << "context listed twice: " << topic.context;
        seen.insert(topic.context);
        EXPECT_TRUE(HelpTopics::hasTopic(folder, topic.context)) << "no topic for context " << topic.context;
        if (topic.context != HelpTopics::kIndex)
            EXPECT_TRUE(index.contains(u'"' + HelpTopics::fileName(topic.context) + u'"'))
                << "the contents do not link context " << topic.context;
    }
    EXPECT_EQ(HelpTopics::title(HelpTopics::kLowAir), QStringLiteral("Low air"));
    EXPECT_TRUE(HelpTopics::title(99999).isEmpty());
}

TEST(HelpTopics, LinksAndImagesOfTheTopicsResolve)
{
    // A topic that links a missing page or picture shows a dead link or a hole to the technician.
    const QString folder = InstallTree::sourceDataFolder() + QStringLiteral("/Bin/Help/");
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &page : pages) {
        QFile file(folder + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // Screenshots are made by the build into the build and install trees.
            if (target.startsWith(QStringLiteral("screens/")))
                continue;
            EXPECT_TRUE(QFileInfo::exists(folder + target)) << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST(HelpTopics, EveryPictureATopicShowsIsMadeByTheBuild)
{
#ifndef PELLORIN_HELP_SCREENS_DIR
    GTEST_SKIP() << "this build makes no screenshots (no widgets)";
#else
    // A picture the build could not take (a screen that no longer opens offscreen, a renamed
    // screen) would leave a hole in the topic: each one named must be in the build's output.
    const QString folder = InstallTree::sourceDataFolder() + QStringLiteral("/Bin/Help/");
    const QDir screens(QStringLiteral(PELLORIN_HELP_SCREENS_DIR));
    const QRegularExpression picture(QStringLiteral("src=\"screens/([^\"]+)\""));
    int named = 0;
    for (const QString &page : QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(folder + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = picture.globalMatch(html); it.hasNext();) {
            const QString name = it.next().captured(1);
            ++named;
            const QFileInfo made(screens.filePath(name));
            EXPECT_TRUE(made.isFile() && made.size() > 0) << page.toStdString() << " shows " << name.toStdString()
                                                           << ", which the build did not make in "
                                                           << screens.path().toStdString();
        }
    }
    EXPECT_GT(named, 0);
#endif
}

TEST(ComPortMap, NamesNumbersAndSettings)
{
    EXPECT_EQ(ComPortMap::portName(3), QStringLiteral("COM3:"));
    EXPECT_EQ(ComPortMap::portNumber(QStringLiteral("COM16:")), 16);
    EXPECT_EQ(ComPortMap::portNumber(QStringLiteral("com2")), 2);
    EXPECT_EQ(ComPortMap::portNumber(QStringLiteral("COM17:")), 0);
    EXPECT_EQ(ComPortMap::portNumber(QStringLiteral("COM0:")), 0);
    EXPECT_EQ(ComPortMap::portNumber(QStringLiteral("/dev/ttyS0")), 0);

    InstallTree tree;
    TqnPellorin context(tree.binFolder());
    ASSERT_TRUE(context.creationError().isEmpty());
#ifndef Q_OS_WIN
    EXPECT_EQ(ComPortMap::devicePath(context, 1), QStringLiteral("/dev/ttyS0"));
#endif
    ComPortMap::setMappedPath(context, 3, QStringLiteral(" /dev/ttyUSB0 "));
    ASSERT_TRUE(context.SaveSettings());
    TqnPellorin reread(tree.binFolder());
    EXPECT_EQ(ComPortMap::devicePath(reread, 3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("ComPort3=/dev/ttyUSB0\r\n")));
    // the shipped settings survive
    EXPECT_EQ(reread.RefreshRate, 500);
    ComPortMap::setMappedPath(reread, 3, QString());
    ASSERT_TRUE(reread.SaveSettings());
    EXPECT_FALSE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("ComPort3")));
}
