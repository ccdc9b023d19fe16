// SPDX-License-Identifier: GPL-2.0-or-later
// The guided calibrations leave their trace in the valve history: one calibration event per
// completed calibration with every constant written, its device value before (read just before
// the write) and after. A calibration the device refused part of is not recorded, and a retry
// keeps the values from before the first attempt as the old ones. The calibrations the device
// runs itself are recorded with the constants read before the start and after completion, and
// the sweeps the configurator drives with the constants read before and after their writes.
#include "CalibrationFixture.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TFormActCal.h"
#include "calibration/TFormCalMechPosnr.h"
#include "calibration/TFormCalPosnSens.h"
#include "calibration/TFormCalSP1IP.h"
#include "calibration/TFormCalThermo.h"
#include "calibration/TFormSP1ActCal.h"
#include "calibration/TFormStrokeCal.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/TGuidedCalibrationWizard.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"
#include "history/HistoryRecorder.h"
#include "simulator/SimDevice.h"
#include "LocaleScope.h"

#include <QAbstractSpinBox>
#include <algorithm>
#include <QDate>
#include <QMap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {
class CalibrationHistoryTest : public CalibrationFixture
{
protected:
    /// The calibration events recorded so far in the data folder's history, oldest first, each
    /// as its changes by register name.
    QList<QMap<QString, HistoryChangeEntry>> calibrations()
    {
        HistoryRecorder::waitForPosted();
        QList<QMap<QString, HistoryChangeEntry>> found;
        HistoryDatabase db;
        if (!db.open(HistoryLocation::sqlite(Pellorin->DataFolder + QStringLiteral("history.sqlite")))) {
            ADD_FAILURE() << db.lastError().toStdString();
            return found;
        }
        HistoryFilter filter;
        filter.kind = QStringLiteral("calibration");
        QList<HistoryEntry> events = db.events(filter);
        std::sort(events.begin(), events.end(), [](const HistoryEntry &a, const HistoryEntry &b) { return a.id < b.id; });
        for (const HistoryEntry &e : events) {
            HistoryFilter only;
            only.eventId = e.id;
            QMap<QString, HistoryChangeEntry> changes;
            for (const HistoryChangeEntry &c : db.changes(only))
                changes.insert(c.name, c);
            found << changes;
        }
        return found;
    }
    static void expectChange(const QMap<QString, HistoryChangeEntry> &changes, const char *name, double before, double after,
                             double tolerance = 1e-4)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(changes.contains(QString::fromLatin1(name)));
        const HistoryChangeEntry &c = changes[QString::fromLatin1(name)];
        EXPECT_TRUE(c.oldKnown);
        EXPECT_GE(c.reg, 0);
        EXPECT_NEAR(c.oldValue.toDouble(), before, tolerance) << c.oldValue.toStdString();
        EXPECT_NEAR(c.newValue.toDouble(), after, tolerance) << c.newValue.toStdString();
    }
};

// Entry 7 opens the temperature wizard, checked through the cast to TFormCalThermo below.
TEST_F(CalibrationHistoryTest, TemperatureCalibrationIsRecordedOnceCompleteWithTheConstantsFromBeforeTheFirstAttempt)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    // With the noise input at zero the simulated sensor's count holds still, so the counts the
    // wizard shows match the rounded counts computed below.
    ASSERT_TRUE(sim()->process().setInput(QStringLiteral("noise"), 0));
    const double min0 = simNumber(QStringLiteral("MIN_Tpro")), max0 = simNumber(QStringLiteral("MAX_Tpro"));
    const double span0 = simNumber(QStringLiteral("SPAN_Tpro")), offset0 = simNumber(QStringLiteral("OFFSET_Tpro"));
    const QString date0 = simText(QStringLiteral("Tpro_CAL_DATE"));
    ASSERT_TRUE(sim()->process().setInput(QStringLiteral("ref_Tpro"), 50));
    choose(7);
    auto *w = wizard<TFormCalThermo>();
    ASSERT_NE(w, nullptr);
    // The counts invert the device's scaling, temperature = OFFSET + (count - MIN) * SPAN, for the
    // references 50 and 400; for example MIN 100, OFFSET 0 and SPAN 0.5 give 200 and 900.
    const double lowCount = std::round(min0 + (50 - offset0) / span0);
    const double highCount = std::round(min0 + (400 - offset0) / span0);
    // A fatal assertion inside the helper returns only from the helper, so the test has to check
    // for it and stop here itself.
    temperatureToReview(w, lowCount, highCount);
    if (HasFatalFailure())
        return;
    // The review fields are set to exactly the computed counts, so every constant written can be
    // derived from lowCount and highCount in the checks below.
    type(w->lowField(), QString::number(lowCount));
    type(w->highField(), QString::number(highCount));
    next(w);
    ASSERT_EQ(w->page(), 7);

    // the device refuses the low count: the other constants are taken, nothing is recorded
    sim()->refuseWrites(QStringLiteral("MIN_Tpro"), 10);
    next(w);
    // A partly refused write keeps the wizard on the same page while the other constants, MAX_Tpro
    // among them, already hold their new values.
    ASSERT_EQ(w->page(), 7);
    ASSERT_EQ(simNumber(QStringLiteral("MAX_Tpro")), highCount) << "taken in the refused attempt";
    EXPECT_TRUE(calibrations().isEmpty()) << "an incomplete calibration is not recorded";

    // With the refusal lifted, the retry writes every constant. The recorded old values must still
    // be the ones from before the first attempt, not the highCount that MAX_Tpro held after the
    // refused one.
    sim()->refuseWrites(QStringLiteral("MIN_Tpro"), 0);
    next(w);
    ASSERT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
    const auto events = calibrations();
    ASSERT_EQ(events.size(), 1) << HistoryRecorder::lastMessage().toStdString();
    const auto &changes = events[0];
    // Five changes are expected: the four numeric constants and the calibration date.
    EXPECT_EQ(changes.size(), 5) << QStringList(changes.keys()).join(u' ').toStdString();
    expectChange(changes, "MIN_Tpro", min0, lowCount);
    expectChange(changes, "MAX_Tpro", max0, highCount);
    // The span maps the count difference onto the 350 degrees between the references; counts 200
    // and 900 give 0.5. The tolerance is tighter because the span is a small number.
    expectChange(changes, "SPAN_Tpro", span0, 350 / (highCount - lowCount), 1e-5);
    expectChange(changes, "OFFSET_Tpro", offset0, 50);
    ASSERT_TRUE(changes.contains(QStringLiteral("Tpro_CAL_DATE")));
    EXPECT_EQ(changes[QStringLiteral("Tpro_CAL_DATE")].oldValue, date0);
    // The new date is compared as text with the date string the wizard itself writes.
    EXPECT_EQ(changes[QStringLiteral("Tpro_CAL_DATE")].newValue, TGuidedCalibrationWizard::calibrationDate());
}

TEST_F(CalibrationHistoryTest, IpCalibrationAppliedTwiceIsOneEventFromTheOriginalToTheLastConstants)
{
    connectAndShow(QStringLiteral("Nemorak NTJ"));
    const double zero0 = simNumber(QStringLiteral("ZERO_dac1")), max0 = simNumber(QStringLiteral("MAX_dac1"));
    const double span0 = simNumber(QStringLiteral("SPAN_dac1"));
    choose(9);
    auto *w = wizard<TFormCalSP1IP>();
    ASSERT_NE(w, nullptr);
    next(w);
    next(w);
    // End and then Home on the slider drive the output to each end before the following page.
    QTest::keyClick(w->driveSlider(), Qt::Key_End);
    next(w);
    QTest::keyClick(w->driveSlider(), Qt::Key_Home);
    next(w);
    ASSERT_EQ(w->page(), 5);
    type(w->minField(), QStringLiteral("700"));
    type(w->maxField(), QStringLiteral("3400"));
    // Each Apply writes the constants at once, as the ZERO_dac1 checks show, yet nothing is
    // recorded until the wizard finishes. The event then runs from the values read before the
    // first Apply to those of the last one.
    click(w->applyButton());
    ASSERT_EQ(simNumber(QStringLiteral("ZERO_dac1")), 700);
    type(w->minField(), QStringLiteral("800"));
    type(w->maxField(), QStringLiteral("3300"));
    click(w->applyButton());
    ASSERT_EQ(simNumber(QStringLiteral("ZERO_dac1")), 800);
    EXPECT_TRUE(calibrations().isEmpty()) << "recorded when the calibration completes";
    next(w);
    ASSERT_EQ(w->page(), 6);
    next(w); // Finish
    ASSERT_EQ(w->page(), 1);
    const auto events = calibrations();
    ASSERT_EQ(events.size(), 1) << HistoryRecorder::lastMessage().toStdString();
    EXPECT_EQ(events[0].size(), 3);
    expectChange(events[0], "ZERO_dac1", zero0, 800);
    expectChange(events[0], "MAX_dac1", max0, 3300);
    // The span follows from the last pair applied: (3300 - 800) / 100 = 25.
    expectChange(events[0], "SPAN_dac1", span0, 2500.0 / 100, 1e-5);
    // An empty form name frees the wizard before the fixture is torn down.
    host->setCalibrationForm(QString());
}

TEST_F(CalibrationHistoryTest, DeviceRunCalibrationIsRecordedWithTheConstantsBeforeAndAfter)
{
    const QStringList actuator{QStringLiteral("ZERO_Ptop"), QStringLiteral("MAX_Ptop"), QStringLiteral("SPAN_Ptop"),
                               QStringLiteral("ZERO_Pbot"), QStringLiteral("MAX_Pbot"), QStringLiteral("SPAN_Pbot")};
    const QStringList position{QStringLiteral("ZERO_posn"), QStringLiteral("MAX_posn"), QStringLiteral("SPAN_posn")};
    // One case per device-run calibration: the list entry that opens it, a constant forced off
    // beforehand, and the numeric constants and date texts its event must hold.
    struct Case
    {
        const char *name;
        int entry;
        const char *offConstant; ///< set wrong before, so the device's new value differs
        QStringList numbers;
        QStringList dates;
    };
    for (const Case &c : {Case{"actuator", 0, "ZERO_Ptop", actuator, {QStringLiteral("ACT_CAL_DATE")}},
                          Case{"quick", 12, "ZERO_posn", actuator + position,
                               {QStringLiteral("ACT_CAL_DATE"), QStringLiteral("POSN_CAL_DATE")}},
                          Case{"stroke", 6, "ZERO_posn", position, {QStringLiteral("POSN_CAL_DATE")}}}) {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp give each case a fresh bus and simulated device. The history file
        // stays, so the event counts below are taken relative to what was already recorded.
        TearDown();
        SetUp();
        connectAndShow(QStringLiteral("Nemorak 3"));
        // The forced values ensure that the device's run changes these constants, so old and new
        // values differ in the event.
        setSimNumber(QString::fromLatin1(c.offConstant), 700);
        setSimNumber(QStringLiteral("ZERO_Pbot"), 650);
        QMap<QString, double> before;
        for (const QString &n : c.numbers)
            before[n] = simNumber(n);
        QMap<QString, QString> datesBefore;
        for (const QString &n : c.dates)
            datesBefore[n] = simText(n).trimmed();
        const qsizetype earlier = calibrations().size(); // the cases share the data folder
        choose(c.entry);
        auto *w = wizard<TCalibrationWizard>();
        ASSERT_NE(w, nullptr);
        // The run is started from whichever of the two wizard classes the chosen entry opened.
        if (auto *act = qobject_cast<TFormActCal *>(w))
            click(act->startButton());
        else
            click(qobject_cast<TFormStrokeCal *>(w)->startButton());
        // The simulated device finishes a fast run in about 1.5 s at the scaled process time; 20 s
        // leaves room for slow machines.
        ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration completed"); }, 20000));
        const auto events = calibrations();
        ASSERT_EQ(events.size(), earlier + 1) << HistoryRecorder::lastMessage().toStdString();
        const auto &changes = events.last();
        // The event holds exactly one change per numeric constant and one per date.
        EXPECT_EQ(changes.size(), c.numbers.size() + c.dates.size()) << QStringList(changes.keys()).join(u' ').toStdString();
        EXPECT_NE(simNumber(QString::fromLatin1(c.offConstant)), 700) << "the device wrote its constants";
        for (const QString &n : c.numbers)
            expectChange(changes, n.toLatin1().constData(), before[n], simNumber(n), 1e-5);
        // Dates are compared as M/d/yy text of today's date, trimmed on both sides of the
        // comparison.
        const QString today = QDate::currentDate().toString(QStringLiteral("M/d/yy"));
        for (const QString &n : c.dates) {
            SCOPED_TRACE(n.toStdString());
            ASSERT_TRUE(changes.contains(n));
            EXPECT_TRUE(changes[n].oldKnown);
            EXPECT_EQ(changes[n].oldValue.trimmed(), datesBefore[n]);
            EXPECT_EQ(changes[n].newValue.trimmed(), today);
        }
        host->setCalibrationForm(QString());
    }
}

TEST_F(CalibrationHistoryTest, SweepCalibrationIsRecordedWithTheConstantsItWroteOnlyWhenAllWereTaken)
{
    const QStringList actuator{QStringLiteral("ZERO_Ptop"), QStringLiteral("MAX_Ptop"), QStringLiteral("SPAN_Ptop"),
                               QStringLiteral("ZERO_Pbot"), QStringLiteral("MAX_Pbot"), QStringLiteral("SPAN_Pbot")};
    const QStringList position{QStringLiteral("ZERO_posn"), QStringLiteral("MAX_posn"), QStringLiteral("SPAN_posn"),
                               QStringLiteral("MECH_STROKE")};
    // One case per model and sweep kind. A non-null `refused` names a constant the device rejects,
    // and such a case expects no event at all.
    struct Case
    {
        const char *model;
        bool positionSweep;
        const char *refused; ///< a constant the device refuses: nothing recorded
    };
    for (const Case &c : {Case{"Nemorak NTJ", false, nullptr}, Case{"Nemorak NT", false, nullptr},
                          Case{"Nemorak NTJ", true, nullptr}, Case{"Nemorak NT", true, nullptr},
                          Case{"Nemorak NTJ", false, "SPAN_Pbot"}, Case{"Nemorak NTJ", true, "ZERO_posn"}}) {
        SCOPED_TRACE(std::string(c.model) + (c.positionSweep ? " position" : " actuator") + (c.refused ? " refused" : ""));
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        // A position sweep also writes MECH_STROKE, the stroke length typed into the wizard, so
        // its list has four names against the actuator sweep's six.
        const QStringList names = c.positionSweep ? position : actuator;
        // off before, so the sweep's values differ from the device's
        setSimNumber(names.first(), 700);
        QMap<QString, double> before;
        for (const QString &n : names)
            before[n] = simNumber(n);
        const qsizetype earlier = calibrations().size(); // the cases share the data folder
        if (c.refused)
            sim()->refuseWrites(QString::fromLatin1(c.refused), 10);
        choose(c.positionSweep ? 8 : 0);
        TCalibrationWizard *w = nullptr;
        if (c.positionSweep) {
            auto *p = wizard<TFormCalPosnSens>();
            ASSERT_NE(p, nullptr);
            w = p;
            // A settle time of 300 ms keeps each sweep step short at the test's time scale.
            p->settleWatch().setSettleMs(300);
            click(p->nextButton()); // -> air action
            click(p->nextButton()); // -> stroke length
            p->strokeField()->setFocus();
            p->strokeField()->selectAll();
            // The stroke is typed in the format of the current locale, so the field parses it as
            // 3.5 whatever the locale's decimal separator is.
            QTest::keyClicks(p->strokeField(), LocaleScope::shown(QStringLiteral("3.5")));
            click(p->nextButton()); // -> calibrate
        } else {
            auto *a = wizard<TFormSP1ActCal>();
            ASSERT_NE(a, nullptr);
            w = a;
            a->settleWatch().setSettleMs(300);
            click(a->startButton());
        }
        // The sweeps end with "Calibration Completed" (capital C), unlike the device-run wizards,
        // and the comparison is exact. Even a refused sweep reaches this text.
        ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration Completed"); }, 90000));
        const auto events = calibrations();
        if (c.refused) {
            EXPECT_EQ(events.size(), earlier) << "a sweep the device refused a constant of is not recorded";
            host->setCalibrationForm(QString());
            continue;
        }
        ASSERT_EQ(events.size(), earlier + 1) << HistoryRecorder::lastMessage().toStdString();
        const auto &changes = events.last();
        // QMap keys come out sorted, so the sorted names must match them exactly: no register is
        // missing and none is extra.
        EXPECT_EQ(QStringList(changes.keys()), [names] { QStringList s = names; s.sort(); return s; }());
        EXPECT_NE(simNumber(names.first()), 700) << "the sweep wrote its constants";
        for (const QString &n : names)
            expectChange(changes, n.toLatin1().constData(), before[n], simNumber(n), 1e-5);
        host->setCalibrationForm(QString());
    }
}

// The mechanical positioner is adjusted by hand at the valve: the wizard only drives the ends in
// test mode and writes no constant, so it leaves no calibration event.
TEST_F(CalibrationHistoryTest, MechanicalPositionerWritesNoConstantAndRecordsNothing)
{
    connectAndShow(QStringLiteral("Nemorak NTJ"));
    choose(11);
    auto *w = wizard<TFormCalMechPosnr>();
    ASSERT_NE(w, nullptr);
    click(w->nextButton());
    click(w->closeButton());
    click(w->openButton());
    // After leaving the wizard, MODE_BASE is expected at 1.
    choose(7); // another entry frees the wizard
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1);
    EXPECT_TRUE(calibrations().isEmpty());
}
} // namespace
