// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's status strip tells how many valve history records wait in the outbox.
#include "MainWindowFixture.h"

#include "foundation/TqnPellorin.h"
#include "history/HistoryOutbox.h"
#include "history/HistoryRecorder.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

// The outbox is filled before the window exists, in its own scope so the HistoryOutbox is gone
// before createMainWindow; the label must then count exactly these two "write" records for FV-101.
TEST_F(MainWindowTest, TheStatusStripShowsHistoryRecordsThatWait)
{
    const TqnPellorin context(tree.binFolder());
    {
        HistoryOutbox outbox(HistoryRecorder::outboxPath(context));
        for (int i = 0; i < 2; ++i) {
            HistoryEvent e;
            e.kind = QStringLiteral("write");
            e.valve.tag = QStringLiteral("FV-101");
            ASSERT_TRUE(outbox.keep(e, QStringLiteral("postgresql://valves@db.plant.invalid/history")));
        }
    }
    createMainWindow();
    auto *label = main->statusBar()->findChild<QLabel *>(QStringLiteral("HistoryStatusLabel"));
    ASSERT_NE(label, nullptr);
    // The label may turn visible only some time after the window is created, so this polls for up
    // to 5000 ms rather than checking once.
    QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), 5000);
    EXPECT_EQ(label->text(), QStringLiteral("History: 2 records waiting"));
}

TEST_F(MainWindowTest, TheStatusStripSaysNothingWhenNoHistoryRecordWaits)
{
    createMainWindow();
    auto *label = main->statusBar()->findChild<QLabel *>(QStringLiteral("HistoryStatusLabel"));
    ASSERT_NE(label, nullptr);
    // Pending events run first, so a label that would appear late is still caught being visible.
    QCoreApplication::processEvents();
    EXPECT_FALSE(label->isVisible());
}
