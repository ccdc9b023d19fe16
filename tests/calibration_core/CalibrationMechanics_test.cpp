// SPDX-License-Identifier: GPL-2.0-or-later
// The calibration list by model, the sweep's settle and confirm watch, the sweep numbers and
// the stroke screen's pressure display, and how a device-run calibration is judged by its status.
#include "calibration/core/CalibrationList.h"
#include "calibration/core/DeviceRunStart.h"
#include "calibration/core/DeviceRunStatus.h"
#include "calibration/core/SettleWatch.h"
#include "calibration/core/StrokeReadings.h"
#include "calibration/core/SweepMath.h"

#include <QString>

#include <gtest/gtest.h>

namespace {
QStringList visibleCaptions(const QString &model)
{
    QStringList out;
    for (const auto &e : CalibrationList::entries()) {
        if (CalibrationList::visibleFor(e.tag, model))
            out << e.caption;
    }
    return out;
}
} // namespace

TEST(CalibrationList, EntriesAndWizardsByModel)
{
    const QString n3 = QStringLiteral("Nemorak 3"), nt = QStringLiteral("Nemorak NT"), ntj = QStringLiteral("Nemorak NTJ"),
                  n2 = QStringLiteral("Nemorak II"), other = QStringLiteral("Nemorak");
    const QStringList n3Shown = visibleCaptions(n3);
    for (const char *c : {"Quick Calibration", "Stroke", "Analog Output #1", "Analog Output #2"})
        EXPECT_TRUE(n3Shown.contains(QString::fromLatin1(c))) << c;
    for (const char *c : {"Position Sensor", "Analog Output", "Mechanical Positioner", "Positioner Command"})
        EXPECT_FALSE(n3Shown.contains(QString::fromLatin1(c))) << c;
    const QStringList ntShown = visibleCaptions(nt);
    for (const char *c : {"Position Sensor", "Analog Output", "Mechanical Positioner", "Positioner Command"})
        EXPECT_TRUE(ntShown.contains(QString::fromLatin1(c))) << c;
    EXPECT_FALSE(visibleCaptions(n2).contains(QStringLiteral("Quick Calibration")));
    EXPECT_EQ(visibleCaptions(other), ntShown) << "an unknown model follows the other-models branch";

    struct Case
    {
        int tag;
        QString model;
        QString wizard;
    };
    const Case cases[] = {
        {0, n2, QStringLiteral("FormActCal")},          {0, n3, QStringLiteral("FormActCal")},
        {0, nt, QStringLiteral("FormNTActCal")},        {0, ntj, QStringLiteral("FormSP1ActCal")},
        {8, nt, QStringLiteral("FormNTCalPosnSens")},   {8, ntj, QStringLiteral("FormCalPosnSens")},
        {9, nt, QStringLiteral("FormNTCalSP1IP")},      {9, ntj, QStringLiteral("FormCalSP1IP")},
        {4, n3, QStringLiteral("FormCalAO")},           {10, ntj, QStringLiteral("FormCalAO")},
        {12, n3, QStringLiteral("FormQuickCal")},       {13, n3, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalibrationList::wizardFor(c.tag, c.model), c.wizard) << c.tag << " " << qPrintable(c.model);
    EXPECT_EQ(CalibrationList::channelFor(4), CalibrationList::channelFor(10)) << "tags 4 and 10 act alike";
    EXPECT_EQ(CalibrationList::channelFor(1), 1);
    EXPECT_EQ(CalibrationList::channelFor(2), 2);
    for (int tag : {0, 6, 8, 9, 11, 12})
        EXPECT_TRUE(CalibrationList::needsConfirmation(tag)) << tag;
    for (int tag : {1, 2, 3, 4, 5, 7, 10})
        EXPECT_FALSE(CalibrationList::needsConfirmation(tag)) << tag;
}

TEST(SettleWatch, SettleTimeIsALowerBoundAndFourCountsAreAcceptedFiveRestart)
{
    struct Case
    {
        qint32 moved;
        bool settles;
    };
    for (const Case &c : {Case{4, true}, Case{-4, true}, Case{5, false}, Case{-5, false}, Case{0, true}}) {
        SCOPED_TRACE(c.moved);
        SettleWatch w(5000, 4);
        w.start(1000);
        EXPECT_EQ(w.feed({100, 200}, 6000), SettleWatch::Result::Waiting) << "exactly the settle time is not enough";
        EXPECT_EQ(w.phase(), SettleWatch::Phase::Settle);
        EXPECT_EQ(w.feed({100, 200}, 6001), SettleWatch::Result::Waiting);
        EXPECT_EQ(w.phase(), SettleWatch::Phase::Confirm);
        for (int i = 0; i < SettleWatch::kConfirmCount; ++i)
            EXPECT_EQ(w.feed({100, 200}, 6002 + i), SettleWatch::Result::Waiting) << i;
        // the 11th notification compares; the second reading moved
        const auto r = w.feed({100, 200 + c.moved}, 6100);
        EXPECT_EQ(r == SettleWatch::Result::Settled, c.settles);
        EXPECT_EQ(w.counter(), 0);
        if (!c.settles) {
            EXPECT_EQ(w.phase(), SettleWatch::Phase::Settle);
            EXPECT_EQ(w.feed({100, 200}, 11100), SettleWatch::Result::Waiting) << "the settle time restarted";
            EXPECT_EQ(w.phase(), SettleWatch::Phase::Settle);
        }
    }
}

TEST(SweepMath, CapturesSpreadAndSpans)
{
    SweepMath::ActuatorPoints p;
    SweepMath::captureActuator(p, 300, 300); // equal: the bottom port counts as high
    EXPECT_EQ(p.maxBottom, 300);
    EXPECT_EQ(p.zeroTop, 300);
    EXPECT_EQ(p.maxTop, 0);
    SweepMath::captureActuator(p, 3500, 250);
    EXPECT_EQ(p.maxTop, 3500);
    EXPECT_EQ(p.zeroBottom, 250);
    EXPECT_EQ(SweepMath::checkActuatorSpread(p), SweepMath::ActuatorSpread::Ok);
    p.zeroBottom = 296;
    EXPECT_EQ(SweepMath::checkActuatorSpread(p), SweepMath::ActuatorSpread::BottomFailed) << "a spread of 4 counts";
    p = {};
    p.zeroTop = 200;
    p.maxTop = 204;
    p.zeroBottom = 0;
    p.maxBottom = 3000;
    EXPECT_EQ(SweepMath::checkActuatorSpread(p), SweepMath::ActuatorSpread::TopFailed) << "4 counts are too few";
    p.maxTop = 205;
    EXPECT_EQ(SweepMath::checkActuatorSpread(p), SweepMath::ActuatorSpread::Ok);
    EXPECT_DOUBLE_EQ(SweepMath::span(60, 200, 3200), 0.02);

    EXPECT_TRUE(SweepMath::positionSpreadOk(3400, 3300));
    EXPECT_FALSE(SweepMath::positionSpreadOk(3400, 3301));
    EXPECT_DOUBLE_EQ(SweepMath::positionSpan(700, 3200), 0.04);
    EXPECT_DOUBLE_EQ(SweepMath::positionSpan(3200, 700), -0.04);

    struct Drive
    {
        bool sixteen, atc, second;
        quint16 value;
    };
    for (const Drive &d : {Drive{false, false, false, 690}, Drive{false, false, true, 3420},
                           Drive{false, true, false, 3420}, Drive{false, true, true, 690},
                           Drive{true, false, false, 10922}, Drive{true, true, false, 54612},
                           Drive{true, true, true, 10922}})
        EXPECT_EQ(SweepMath::positionDrive(d.sixteen, d.atc, d.second), d.value);
    EXPECT_EQ(SweepMath::actuatorDrive(false, true), 4095);
    EXPECT_EQ(SweepMath::actuatorDrive(true, true), 65535);
    EXPECT_EQ(SweepMath::actuatorDrive(true, false), 0);
    quint16 close = 0, open = 0;
    SweepMath::mechanicalDrives(QStringLiteral("Nemorak NTJ"), true, close, open);
    EXPECT_EQ(close, 3420);
    EXPECT_EQ(open, 690);
    SweepMath::mechanicalDrives(QStringLiteral("Nemorak NT"), false, close, open);
    EXPECT_EQ(close, 10922);
    EXPECT_EQ(open, 54612);
}

TEST(StrokeReadings, PortPressureByUnitAndStrokeLabels)
{
    // 500 counts above zero at 0.02 psi per count = 10 psig, atmosphere 14.7 psia
    struct Case
    {
        int unit;
        double expected;
    };
    for (const Case &c : {Case{40, 10}, Case{41, 24.7}, Case{42, 68.94757}, Case{43, 24.7 * 6.894757},
                          Case{44, 0.7030696}, Case{45, 24.7 * 0.07030696}, Case{46, 0.6894757},
                          Case{47, 24.7 * 0.06894757}, Case{48, 0}, Case{0, 0}})
        EXPECT_NEAR(StrokeReadings::portPressure(900, 400, 0.02, c.unit, 14.7), c.expected, 1e-9) << c.unit;
    EXPECT_EQ(StrokeReadings::strokeUnitLabel(70), QStringLiteral("%"));
    EXPECT_EQ(StrokeReadings::strokeUnitLabel(72), QStringLiteral("mm"));
    EXPECT_EQ(StrokeReadings::strokeUnitLabel(73), QStringLiteral("cm"));
    EXPECT_EQ(StrokeReadings::strokeUnitLabel(74), QString(QChar(0x00B0)));
    EXPECT_EQ(StrokeReadings::strokeUnitLabel(75), QStringLiteral("in."));
    EXPECT_EQ(DeviceRunStatus::of(0), DeviceRunStatus::State::Completed);
    EXPECT_EQ(DeviceRunStatus::of(65535), DeviceRunStatus::State::Aborted);
    EXPECT_EQ(DeviceRunStatus::of(2), DeviceRunStatus::State::Running);
}

TEST(DeviceRunStart, TheStatusAloneDecidesWhetherARunStarted)
{
    using V = DeviceRunStart::Verdict;
    struct Read
    {
        bool success;
        quint16 status;
        V verdict;
    };
    struct Case
    {
        const char *what;
        bool writeAnswered;
        bool abortAsked;
        QList<Read> reads;
    };
    const Case cases[] = {
        {"answered command, run completes", true, false, {{true, 1, V::Running}, {true, 0, V::Completed}}},
        {"answered command, status 0 at once", true, false, {{true, 0, V::Completed}}},
        {"lost answer, the device runs it", false, false,
         {{false, 0, V::Waiting}, {true, 1, V::Running}, {true, 1, V::Running}, {true, 0, V::Completed}}},
        {"lost answer, the device aborts later", false, false, {{true, 2, V::Running}, {true, 65535, V::Aborted}}},
        {"lost command, idle status 0", false, false, {{false, 7, V::Waiting}, {true, 0, V::NotStarted}}},
        {"lost command, status of an earlier abort", false, false, {{true, 65535, V::NotStarted}}},
        {"lost command, aborted by the user", false, true, {{true, 65535, V::Aborted}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeviceRunStart run;
        run.started();
        EXPECT_EQ(run.statusRead(true, 0), V::Waiting) << "a status read before the command was sent";
        run.commandWritten(c.writeAnswered);
        if (c.abortAsked)
            run.abortRequested();
        for (const Read &r : c.reads)
            EXPECT_EQ(run.statusRead(r.success, r.status), r.verdict) << r.status;
    }
    EXPECT_EQ(DeviceRunStart::endMessage(V::NotStarted), QStringLiteral("Calibration not started"));
    EXPECT_EQ(DeviceRunStart::endMessage(V::Aborted), QStringLiteral("Calibration aborted"));
    EXPECT_TRUE(DeviceRunStart::endMessage(V::Running).isEmpty());
}
