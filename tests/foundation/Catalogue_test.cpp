// SPDX-License-Identifier: GPL-2.0-or-later
// The message store and the operations log, over fixtures and over the shipped catalogue.
#include "foundation/TextFile.h"
#include "foundation/UnitCommon.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnStringStorage.h"

#include "InstallTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
class LogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.writeFile(QStringLiteral("Bin/TextMap.txt"), QStringLiteral("MSG07=T_TIMEOUT\nMSG12=T_FUNC\nMSG37=T_VAL\nMSG75=T_TAG\n"));
        tree.writeFile(QStringLiteral("Bin/Strings.txt"),
                       QStringLiteral("T_TIMEOUT=Timeout on port %d\nT_FUNC=Function %d got %d\n"
                                      "T_VAL=Value %s at %d reg %d\nT_TAG=%s alarm\n"));
        storage = std::make_unique<TqnStringStorage>(tree.path(QStringLiteral("Bin/Strings.txt")));
        log = std::make_unique<TqnNotificationLog>(tree.path(QStringLiteral("Bin/TextMap.txt")));
        log->setStringStorage(storage.get());
    }

    InstallTree tree;
    std::unique_ptr<TqnStringStorage> storage;
    std::unique_ptr<TqnNotificationLog> log;
};

const QRegularExpression kOneStamp(QStringLiteral("^MSG07=\\[[^\\]]+\\] Timeout on port 3$"));
const QRegularExpression kTwoStamps(QStringLiteral("^MSG07=\\[[^\\]]+\\] \\[[^\\]]+\\] Timeout on port 4$"));
} // namespace

TEST_F(LogFixture, FirstEntryHasOneStampLaterOnesTwo)
{
    log->AddEntry(QStringLiteral("MSG07"), 3);
    ASSERT_EQ(log->Entries.size(), 1);
    EXPECT_TRUE(kOneStamp.match(log->Entries[0]).hasMatch()) << log->Entries[0].toStdString();
    const QString firstStamp = log->Entries[0].section(u']', 0, 0);
    log->AddEntry(QStringLiteral("other"));
    log->AddEntry(QStringLiteral("msg07"), 4);
    log->AddEntry(QStringLiteral("MSG07"), 4);
    ASSERT_EQ(log->Entries.size(), 2);
    EXPECT_TRUE(kTwoStamps.match(log->Entries[0]).hasMatch()) << log->Entries[0].toStdString();
    EXPECT_TRUE(log->Entries[0].startsWith(firstStamp));
    EXPECT_TRUE(log->Entries[1].startsWith(QStringLiteral("other=[")));
}

TEST_F(LogFixture, AllArgumentFormsFormat)
{
    log->AddEntry(QStringLiteral("MSG12"), 3, 16);
    log->AddEntry(QStringLiteral("MSG37"), QStringLiteral("12.5"), 5, 1000);
    log->AddEntry(QStringLiteral("MSG75"), QStringLiteral("FV-101"));
    EXPECT_TRUE(log->Entries[0].endsWith(QStringLiteral("] Function 3 got 16")));
    EXPECT_TRUE(log->Entries[1].endsWith(QStringLiteral("] Value 12.5 at 5 reg 1000")));
    EXPECT_TRUE(log->Entries[2].endsWith(QStringLiteral("] FV-101 alarm")));
}

TEST_F(LogFixture, UnmappedKeyEndsWithStampAndBlank)
{
    log->AddEntry(QStringLiteral("Some failure"));
    ASSERT_EQ(log->Entries.size(), 1);
    EXPECT_TRUE(log->Entries[0].endsWith(QStringLiteral("] "))) << log->Entries[0].toStdString();
}

TEST_F(LogFixture, LineBreaksAndTabsBecomeBlanks)
{
    log->AddEntry(QStringLiteral("Port failure\r\n in \tTqnModbusPort"));
    ASSERT_EQ(log->Entries.size(), 1);
    EXPECT_FALSE(log->Entries[0].contains(u'\n'));
    EXPECT_FALSE(log->Entries[0].contains(u'\t'));
    const QString path = tree.path(QStringLiteral("User/log.txt"));
    ASSERT_TRUE(log->SaveToFile(path));
    TqnNotificationLog again(tree.path(QStringLiteral("Bin/TextMap.txt")));
    again.LoadFromFile(path);
    EXPECT_EQ(again.Entries, log->Entries);
}

TEST_F(LogFixture, KeyWithEqualsIsNeverFoundAgain)
{
    log->AddEntry(QStringLiteral("a=b"));
    log->AddEntry(QStringLiteral("a=b"));
    EXPECT_EQ(log->Entries.size(), 2);
}

TEST_F(LogFixture, LoadMissingFileKeepsEntries)
{
    log->AddEntry(QStringLiteral("x"));
    log->LoadFromFile(tree.path(QStringLiteral("User/none.txt")));
    EXPECT_EQ(log->Entries.size(), 1);
}

TEST_F(LogFixture, DeleteAndClearSaveAsExpected)
{
    log->AddEntry(QStringLiteral("a"));
    log->AddEntry(QStringLiteral("b"));
    log->AddEntry(QStringLiteral("c"));
    log->DeleteEntry(1);
    log->DeleteEntry(7);
    ASSERT_EQ(log->Entries.size(), 2);
    EXPECT_TRUE(log->Entries[1].startsWith(QStringLiteral("c=")));
    log->Clear();
    const QString path = tree.path(QStringLiteral("User/Operations Log.txt"));
    ASSERT_TRUE(log->SaveToFile(path));
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/Operations Log.txt")).isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LogFixture, AutoSaveWritesSoonAfterAChange)
{
    const QString path = tree.path(QStringLiteral("User/Operations Log.txt"));
    log->setAutoSavePath(path);
    log->AddEntry(QStringLiteral("MSG07"), 9);
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(path) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/Operations Log.txt")).contains(QStringLiteral("port 9")));
}

TEST(StringStorage, FormatRules)
{
    EXPECT_EQ(TqnStringStorage::format(QStringLiteral("%d%% of %s"), {50, QStringLiteral("x")}),
              QStringLiteral("50% of x"));
    EXPECT_EQ(TqnStringStorage::format(QStringLiteral("no %d"), {}), QStringLiteral("no %d"));
    EXPECT_EQ(TqnStringStorage::placeholders(QStringLiteral("%s at %d, %d%%")), QStringLiteral("sdd"));
}

// Every key the system raises must be mapped, and its text must take exactly the argument list
// the raising code passes, so a broken shipped catalogue fails here.
TEST(ShippedCatalogue, EveryRaisedKeyFormatsWithItsArguments)
{
    InstallTree tree;
    const TqnStringStorage storage(tree.path(QStringLiteral("Bin/Strings.txt")));
    TqnNotificationLog log(tree.path(QStringLiteral("Bin/TextMap.txt")));
    ASSERT_TRUE(storage.loadError().isEmpty());
    ASSERT_TRUE(log.loadError().isEmpty());
    log.setStringStorage(&storage);

    struct KeyArgs
    {
        int from;
        int to;
        const char *args;
    };
    const KeyArgs table[] = {{7, 7, "d"},   {8, 8, ""},     {10, 10, ""},   {11, 11, ""},
                             {12, 12, "dd"}, {15, 15, "d"},  {16, 16, "d"},  {37, 37, "sdd"},
                             {60, 73, "d"},  {75, 113, "s"}};
    for (const KeyArgs &k : table) {
        for (int n = k.from; n <= k.to; ++n) {
            const QString key = QStringLiteral("MSG%1").arg(n, 2, 10, QLatin1Char('0'));
            SCOPED_TRACE(key.toStdString());
            const QString textKey = ValueOfKey(log.TextMap, key);
            ASSERT_FALSE(textKey.isEmpty());
            const QString text = storage.GetText(textKey);
            ASSERT_FALSE(text.trimmed().isEmpty());
            EXPECT_EQ(TqnStringStorage::placeholders(text), QString::fromLatin1(k.args));
            log.AddEntry(key, QStringLiteral("TAG"), 1, 2);
        }
    }
}
