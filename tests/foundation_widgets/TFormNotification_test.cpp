// SPDX-License-Identifier: GPL-2.0-or-later
// The "Application log" screen and the five-second notice, driven through their widgets.
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/widgets/TFormNotification.h"
#include "foundation/widgets/TqnHintWindow.h"
#include "foundation/widgets/TqnNotifyUser.h"

#include "InstallTree.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
class LogScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log = new TqnNotificationLog(tree.path(QStringLiteral("Bin/TextMap.txt")));
        NotificationLog = log;
        for (const char *k : {"first", "second", "third"})
            log->AddEntry(QString::fromLatin1(k));
    }
    void TearDown() override
    {
        NotificationLog = nullptr;
        delete log;
    }

    InstallTree tree;
    TqnNotificationLog *log = nullptr;
};
} // namespace

TEST_F(LogScreen, DeleteRemovesExactlyTheSelectedLine)
{
    TFormNotification form;
    form.show();
    ASSERT_EQ(form.list()->count(), 3);
    QTest::mouseClick(form.deleteButton(), Qt::LeftButton); // nothing selected: nothing happens
    EXPECT_EQ(log->Entries.size(), 3);
    form.list()->setCurrentRow(1);
    QTest::mouseClick(form.deleteButton(), Qt::LeftButton);
    ASSERT_EQ(log->Entries.size(), 2);
    EXPECT_TRUE(log->Entries[0].startsWith(QStringLiteral("first=")));
    EXPECT_TRUE(log->Entries[1].startsWith(QStringLiteral("third=")));
    EXPECT_EQ(form.list()->count(), 2);
}

TEST_F(LogScreen, EraseEmptiesListAndLog)
{
    TFormNotification form;
    form.show();
    QTest::mouseClick(form.eraseButton(), Qt::LeftButton);
    EXPECT_EQ(form.list()->count(), 0);
    EXPECT_TRUE(log->Entries.isEmpty());
}

TEST_F(LogScreen, SaveWritesTheListedLinesAndPdfHasPages)
{
    TFormNotification form;
    form.show();
    const QString path = tree.path(QStringLiteral("User/copy.txt"));
    ASSERT_TRUE(form.saveListTo(path));
    EXPECT_EQ(tree.readFile(QStringLiteral("User/copy.txt")).count(QStringLiteral("\r\n")), 3);

    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("MSG%1=[x] entry").arg(i);
    const QString pdf = tree.path(QStringLiteral("User/log.pdf"));
    ASSERT_TRUE(TFormNotification::PrintLogToPdf(pdf, many));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

TEST(Notice, ShowsForFiveSecondsAndLogsOnlyWithAControl)
{
    TqnNotificationLog log;
    NotificationLog = &log;
    TqnNotifyUser::Create(QStringLiteral("nowhere"), true, nullptr);
    EXPECT_TRUE(log.Entries.isEmpty());

    QLabel label;
    label.hide();
    TqnNotifyUser::Create(QStringLiteral("Saved."), true, &label);
    EXPECT_TRUE(label.isVisibleTo(nullptr) || !label.isHidden());
    EXPECT_EQ(label.text(), QStringLiteral("Saved."));
    ASSERT_EQ(log.Entries.size(), 1);
    EXPECT_TRUE(log.Entries[0].startsWith(QStringLiteral("Saved.=[")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.isHidden(); }, TqnNotifyUser::kNoticeMs + 3000));
    NotificationLog = nullptr;
}

TEST(HintWindow, SizeIsTextRectPlusMargins)
{
    TqnHintWindow hint;
    const QSize small = hint.hintSize(QStringLiteral("Hi"));
    const QFontMetrics fm(hint.font());
    EXPECT_EQ(small.width(), fm.boundingRect(QRect(0, 0, 300, 10000), Qt::TextWordWrap, QStringLiteral("Hi")).width() + 16);
    EXPECT_EQ(small.height(), fm.height() + 2);
    const QSize wrapped = hint.hintSize(QString(200, u'w').replace(QStringLiteral("wwwww"), QStringLiteral("wwww ")));
    EXPECT_GT(wrapped.height(), small.height()); // long text wraps onto several lines
}
