// SPDX-License-Identifier: GPL-2.0-or-later
// The tuning screen's Apply leaves its trace in the valve history: the three registers written,
// with the valve, recorded into the history in the data folder without any setting.
#include "MonitorFixture.h"

#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"
#include "history/HistoryRecorder.h"
#include "monitor/TFormTuning.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
// Adds nothing of its own; it exists so the TEST_F below has a fixture name and runs with
// MonitorFixture's setup and helpers.
class TuningHistoryTest : public MonitorFixture
{
};

TEST_F(TuningHistoryTest, ApplyRecordsTheTuningChange)
{
    connectTo(QStringLiteral("Nemorak 3"));
    auto screen = std::make_unique<TFormTuning>();
    screen->resize(1000, 760);
    screen->show();
    // Editing before any data has reached the screen could leave the field without a value read
    // from the valve, so the test stops here with "no notice arrived" if the screen never reports
    // data seen.
    ASSERT_TRUE(waitFor([&] { return screen->dataSeen(); }, 20000)) << "no notice arrived";
    auto *integral = screen->findChild<QSpinBox *>(QStringLiteral("IntegralField"));
    ASSERT_NE(integral, nullptr);
    integral->setFocus();
    // Ctrl+A selects the field's current text so that typing "12" replaces it rather than adding
    // to it, and Tab moves focus away so the spin box takes the typed value before Apply is
    // clicked.
    QTest::keyClick(integral, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(integral, QStringLiteral("12"));
    QTest::keyClick(integral, Qt::Key_Tab);
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    // Confirms the register itself holds 12 before the history is read, so a missing history entry
    // is not caused by a failed write.
    ASSERT_EQ(reg("INT_TIME"), 12);
    // History writes are posted, so this wait has to come before the database is opened or the
    // query could run ahead of the entry.
    HistoryRecorder::waitForPosted();
    screen.reset();

    ASSERT_NE(Pellorin, nullptr);
    HistoryDatabase db;
    ASSERT_TRUE(db.open(HistoryLocation::sqlite(Pellorin->DataFolder + QStringLiteral("history.sqlite")))) << db.lastError().toStdString();
    HistoryFilter tuning;
    tuning.kind = QStringLiteral("tuning");
    const QList<HistoryEntry> events = db.events(tuning);
    // On failure the recorder's last message is printed, since an empty result gives no other hint
    // why nothing was stored.
    ASSERT_EQ(events.size(), 1) << HistoryRecorder::lastMessage().toStdString();
    EXPECT_EQ(events[0].model, QStringLiteral("Nemorak 3"));
    HistoryFilter only;
    only.eventId = events[0].id;
    QStringList written;
    // Each change becomes "name=value", e.g. "INT_TIME=12", so one register can be matched and the
    // whole list printed when the match fails.
    for (const HistoryChangeEntry &c : db.changes(only))
        written << c.name + u'=' + c.newValue;
    // Apply writes three registers even though only the integral field was edited.
    EXPECT_EQ(written.size(), 3);
    EXPECT_TRUE(written.contains(QStringLiteral("INT_TIME=12"))) << written.join(u' ').toStdString();
}
} // namespace
