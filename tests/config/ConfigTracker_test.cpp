// SPDX-License-Identifier: GPL-2.0-or-later
// The change trackers of the configuration files screen (how they count, their mark file) and
// the item lists trimmed for each model.
#include "device/ConfigItemList.h"
#include "device/TqnConfgmgt.h"
#include "foundation/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString folderOf(const QTemporaryDir &dir) { return dir.path() + u'/'; }
} // namespace

// Traced from the table, the count runs 1, 2, 1, 2, 1, 0, 0, 0. The mark file has one line per
// mark, "-1" for a set mark and "0" for a clear one, and it is removed once the count reaches
// zero. After that, a further clear leaves the count at zero, and index 7 on a three-mark tracker
// changes neither the count nor the file.
TEST(TqnConfgmgt, CountsCallsAndKeepsTheMarkFileOnlyWhileTheCountIsAboveZero)
{
    QTemporaryDir dir;
    // Each row is one SetMark call followed by what must hold after it: the count, whether the
    // file exists and, when it does, its lines joined by single spaces.
    struct Op
    {
        int index;
        bool value;
        int count;
        bool fileExists;
        const char *marks;
    };
    // The count follows the calls, not the marks: a mark set twice counts twice, and clearing
    // a clear mark still takes one away.
    const Op ops[] = {
        {1, true, 1, true, "0 -1 0"},
        {1, true, 2, true, "0 -1 0"},
        {0, false, 1, true, "0 -1 0"},
        {2, true, 2, true, "0 -1 -1"},
        {1, false, 1, true, "0 0 -1"},
        {2, false, 0, false, ""},
        {0, false, 0, false, ""},
        {7, true, 0, false, ""}, // outside the list: nothing
    };
    // Three marks named "Manager1" in the temporary folder, so the file name is that folder plus
    // "Manager1.cfg".
    TqnConfgmgt t(3, QStringLiteral("Manager1"), folderOf(dir));
    EXPECT_EQ(t.FileName(), folderOf(dir) + QStringLiteral("Manager1.cfg"));
    for (const Op &op : ops) {
        // Labels any failure with the call that caused it, because the checks run in a loop.
        SCOPED_TRACE(QStringLiteral("SetMark(%1, %2)").arg(op.index).arg(op.value).toStdString());
        t.SetMark(op.index, op.value);
        EXPECT_EQ(t.MarkCount, op.count);
        EXPECT_EQ(QFile::exists(t.FileName()), op.fileExists);
        if (op.fileExists) {
            QStringList lines;
            // ASSERT ends the whole test if the file cannot be read, rather than comparing against
            // empty lines.
            ASSERT_TRUE(TextFile::readLines(t.FileName(), lines));
            EXPECT_EQ(lines.join(u' '), QString::fromLatin1(op.marks));
        }
    }
}

// The file written here has two "-1" lines and ends in "0", so loading gives the marks false,
// true, true, false and a count of 1, not 2. That fits the call-counting rule of the test above.
TEST(TqnConfgmgt, LoadsTheMarksOfAnEarlierRunAndDeletesItsFileWhenFreed)
{
    QTemporaryDir dir;
    const QString file = folderOf(dir) + QStringLiteral("Manager2.cfg");
    ASSERT_TRUE(TextFile::writeLines(file, {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("0")}));
    {
        TqnConfgmgt t(4, QStringLiteral("Manager2"), folderOf(dir));
        EXPECT_EQ(t.Marks, QList<bool>({false, true, true, false}));
        EXPECT_EQ(t.MarkCount, 1) << "the last line read clears one of the two counted marks";
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST(ConfigItemList, ListsAreTrimmedForEachModel)
{
    // Per model: the number of standard items, the caption of the fourth standard item, the Local
    // Display screen, whether both rate-limit and travel items appear, and the exact advanced
    // captions in order.
    struct Case
    {
        const char *model;
        int standard;
        const char *analogOutput;
        const char *localDisplayScreen;
        bool rateLimitsAndTravel;
        QStringList advanced;
    };
    const Case cases[] = {
        {"Nemorak 3", 19, "Analog Outputs", "FormCfgLCD", true,
         {"AGA8", "Characterization", "Discrete Output 2", "Flow Scalers", "Integer Scaling", "Position Cutoff",
          "Registers", "Vireola", "Valve Geometry", "Virtual Registers"}},
        {"Nemorak II", 17, "Analog Outputs", "FormCfgLCD", false,
         {"Discrete Output 2", "Flow Scalers", "Integer Scaling", "Registers", "Valve Geometry", "Virtual Registers"}},
        {"Nemorak NT", 17, "Analog Output", "FormCfgSP1LCD", false,
         {"Flow Scalers", "Integer Scaling", "Registers", "Valve Geometry"}},
        {"Nemorak NTJ", 17, "Analog Output", "FormCfgSP1LCD", false,
         {"Flow Scalers", "Integer Scaling", "Registers", "Valve Geometry"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        const QString model = QString::fromLatin1(c.model);
        const QList<ConfigItem> standard = ConfigItemList::standardItems(model);
        EXPECT_EQ(standard.size(), c.standard);
        QStringList captions;
        QString localDisplay, analogScreen;
        // Remembers the screen of "Local Display" and of the caption starting "Analog Output",
        // which matches both the singular and the plural caption.
        for (const ConfigItem &i : standard) {
            captions << i.caption;
            if (i.caption == u"Local Display")
                localDisplay = i.screen;
            if (i.caption.startsWith(QStringLiteral("Analog Output")))
                analogScreen = i.screen;
        }
        EXPECT_EQ(captions.at(3), QString::fromLatin1(c.analogOutput));
        // The singular caption must open FormSingleAO and the plural FormCfgAOs.
        EXPECT_EQ(analogScreen, c.analogOutput == QByteArray("Analog Output") ? QStringLiteral("FormSingleAO") : QStringLiteral("FormCfgAOs"));
        EXPECT_EQ(localDisplay, QString::fromLatin1(c.localDisplayScreen));
        EXPECT_EQ(captions.contains(QStringLiteral("Stroke Rate Limits")), c.rateLimitsAndTravel);
        EXPECT_EQ(captions.contains(QStringLiteral("Travel Settings")), c.rateLimitsAndTravel);
        EXPECT_EQ(captions.first(), QStringLiteral("Air Action"));
        EXPECT_EQ(captions.last(), QStringLiteral("Units of Measure"));
        QStringList advanced;
        // The advanced captions are compared as a whole list, so order, count and spelling all
        // matter.
        for (const ConfigItem &i : ConfigItemList::advancedItems(model))
            advanced << i.caption;
        EXPECT_EQ(advanced, c.advanced);
    }
}
