// SPDX-License-Identifier: GPL-2.0-or-later
// The guided calibrations end to end against the simulated valve: reference pressures,
// temperatures and currents applied to the simulated inputs, the pages walked by clicks and
// typed references, the constants written and read back on the device, and the device's
// engineering value at a test reference after the calibration.
#include "CalibrationFixture.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TFormCalAI.h"
#include "calibration/TFormCalAO.h"
#include "calibration/TFormCalSP1IP.h"
#include "calibration/TPressureCalWizard.h"
#include "calibration/TFormCalThermo.h"
#include "calibration/TGuidedCalibrationWizard.h"
#include "simulator/SimDevice.h"

#include <QAbstractSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include "LocaleScope.h"

namespace {
class GuidedWizardsTest : public CalibrationFixture
{
protected:
    ValveModel &valve() { return sim()->process(); }
    void apply(const char *input, double value) { ASSERT_TRUE(valve().setInput(QString::fromLatin1(input), value)); }
    // Opens the pressure wizard through list entry 5 and then the port button the caller names.
    // The yes is set after choosing the entry but before the port click, so it answers the
    // confirmation that the click raises. The check is a wait rather than a single read, so the
    // wizard may appear after the click returns.
    void openPressure(const char *button)
    {
        choose(5);
        answerConfirmation(true);
        click(screen->wizard()->findChild<QPushButton *>(QString::fromLatin1(button)));
        ASSERT_TRUE(waitFor([this] { return wizard<TPressureCalWizard>() != nullptr; }));
    }
};
} // namespace

// Runs once for each single-port model: port 1 on one model and port 2 on the other. Before the
// wizard opens, the device's zero is moved 400 counts off. A passing zero check therefore proves
// that the wizard wrote the captured zero, and did not just keep the device's value.
TEST_F(GuidedWizardsTest, SinglePortPressureCalibrationWritesZeroSpanAndDateAndTheDeviceReadsTheReference)
{
    struct Case
    {
        const char *model;
        const char *button;
        int port;
    };
    // Each case calls TearDown and SetUp, so the constants read below are the simulator's fresh
    // values and not those the previous case wrote.
    for (const Case &c : {Case{"Nemorak 3", "ChooseP1", 1}, Case{"Nemorak NTJ", "ChooseP2", 2}}) {
        SCOPED_TRACE(c.model);
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        // Noise is off, so the captured counts land within the small count tolerances of the
        // values worked out below.
        apply("noise", 0);
        const QString n = QString::number(c.port);
        const QString zeroName = QStringLiteral("ZERO_P") + n, spanName = QStringLiteral("SPAN_P") + n;
        // These are the sensor's own constants, read before the zero is moved off. The expected
        // counts below are worked from them as zero + pressure / span.
        const double sensorZero = simNumber(zeroName), sensorSpan = simNumber(spanName);
        const double atmos = simNumber(QStringLiteral("P_ATMOS"));
        setSimNumber(zeroName, sensorZero + 400); // the device reads wrong before the calibration
        // A non-default base mode lets the test see the wizard switch to 1 while it is open and
        // put back 2 when the form closes.
        setSimNumber(QStringLiteral("MODE_BASE"), 2);
        apply(c.port == 1 ? "ref_P1" : "ref_P2", 0); // open to the atmosphere
        openPressure(c.button);
        auto *w = wizard<TPressureCalWizard>();
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1) << "Manual while the wizard is open";

        next(w); // preparation
        next(w); // atmospheric pressure
        // Pages count from 1, so two Next clicks from the first page land on page 3.
        ASSERT_EQ(w->page(), 3);
        EXPECT_TRUE(w->atmosPanel()->isVisible());
        // The atmosphere field is filled with the device's P_ATMOS.
        EXPECT_NEAR(w->atmosField()->value(), atmos, 0.01);
        next(w); // valve page
        EXPECT_TRUE(w->valvePanel()->isVisible());
        EXPECT_TRUE(w->skipButton()->isEnabled());
        // The valve page's button drives the digital command to 9999, checked just below.
        click(w->valvePanel()->findChild<QPushButton *>(QStringLiteral("OpenValveButton")));
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Valve open"));
        EXPECT_EQ(simNumber(QStringLiteral("NORM_DIG_CMD")), 9999);
        // With the port open to the atmosphere, the reference at the low point shows 0 in this
        // unit. PressureUnitsOfTheReferenceField shows a unit where the low point shows the
        // atmosphere itself.
        next(w); // low point: the expected gauge reading at atmosphere
        ASSERT_EQ(w->page(), 5);
        EXPECT_NEAR(w->referenceField()->value(), 0.0, 0.005);
        // Polls the live A/D text until it comes near the sensor's true zero, not the device's
        // moved zero.
        ASSERT_TRUE(countNear([w, &c] { return w->adText(c.port); }, sensorZero));
        next(w);
        apply(c.port == 1 ? "ref_P1" : "ref_P2", 100);
        // Counts at a 100 reference are zero + 100 / span; for example, a zero of 1000 and a span
        // of 0.05 give 1000 + 2000 = 3000.
        const double highCount = sensorZero + 100 / sensorSpan;
        ASSERT_TRUE(countNear([w, &c] { return w->adText(c.port); }, highCount));
        // The typed reference tells the wizard which pressure the captured high count stands for.
        type(w->referenceField(), QStringLiteral("100"));
        next(w); // review
        ASSERT_EQ(w->page(), 7);
        // On the review page the minimum field shows the captured low count, to within one count.
        EXPECT_NEAR(w->minimumField(c.port)->value(), w->lowText(c.port).toInt(), 1)
            << "low point at atmosphere: the zero is the captured count";
        EXPECT_NEAR(w->lowText(c.port).toDouble(), sensorZero, 2);
        // The factor comes back to the sensor's own span, within 1 %, because the captures are 100
        // pressure units and 100 / span counts apart.
        EXPECT_NEAR(w->factorText(c.port).toDouble(), sensorSpan, sensorSpan * 0.01);
        next(w);
        ASSERT_EQ(w->page(), 8);
        EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Finish"));
        // Page 8 shows the device reading with the new constants. The test waits up to 10 s for it
        // to come within 1 of the 100 reference before Finish.
        ASSERT_TRUE(waitFor([w, &c] { return std::abs(w->calibratedText(c.port).toDouble() - 100) < 1; }, 10000));
        next(w); // Finish
        // Finish returns the wizard to page 1.
        EXPECT_EQ(w->page(), 1);
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
        // After Finish the moved zero is back at the captured count, and MAX_P holds the high
        // capture.
        EXPECT_NEAR(simNumber(zeroName), sensorZero, 2);
        EXPECT_NEAR(simNumber(QStringLiteral("MAX_P") + n), highCount, 2);
        EXPECT_NEAR(simNumber(spanName), sensorSpan, sensorSpan * 0.01);
        EXPECT_NEAR(simNumber(QStringLiteral("P_ATMOS")), atmos, 0.01);
        // The date is compared with what calibrationDate returns, so the check does not depend on
        // a date format.
        EXPECT_EQ(simText(QStringLiteral("P%1_CAL_DATE").arg(n)), TGuidedCalibrationWizard::calibrationDate());
        // the device now reads a test reference correctly
        apply(c.port == 1 ? "ref_P1" : "ref_P2", 60);
        // P1_isa or P2_isa is the device's engineering reading of the port. A 60 reference,
        // between the two calibration points, must read within 0.5.
        const QString isa = QStringLiteral("P%1_isa").arg(n);
        ASSERT_TRUE(waitFor([this, &isa] { return std::abs(simNumber(isa) - 60) < 0.5; }, 10000)) << simNumber(isa);

        // Clearing the calibration form closes the wizard, which puts back the base mode it
        // changed when it opened.
        host->setCalibrationForm(QString());
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 2) << "the mode is restored";
    }
}

// On the two-port model the wizard holds the valve open from the moment it opens and shows no
// valve page. Skip at the low point keeps the device's zeros instead of capturing new ones.
TEST_F(GuidedWizardsTest, TwoPortPressureHoldsTheValveOpenAndSkipOnTheLowPointKeepsTheDevicesZero)
{
    connectAndShow(QStringLiteral("Nemorak NT"));
    apply("noise", 0);
    // A value that is not the valve-open command, so the restore check at the end can tell 4000
    // apart from 9999.
    setSimNumber(QStringLiteral("NORM_DIG_CMD"), 4000);
    const double zero1 = simNumber(QStringLiteral("ZERO_P1")), zero2 = simNumber(QStringLiteral("ZERO_P2"));
    const double span1 = simNumber(QStringLiteral("SPAN_P1")), span2 = simNumber(QStringLiteral("SPAN_P2"));
    const double atmos = simNumber(QStringLiteral("P_ATMOS"));
    openPressure("ChooseBoth");
    auto *w = wizard<TPressureCalWizard>();
    // The two-port flow uses the same wizard type under its own object name.
    EXPECT_EQ(w->objectName(), QStringLiteral("FormCalPPress"));
    EXPECT_EQ(simNumber(QStringLiteral("NORM_DIG_CMD")), 9999) << "valve held open";
    // Three Next clicks reach page 4, which is the valve page in the single-port flow.
    for (int i = 0; i < 3; ++i)
        next(w);
    EXPECT_FALSE(w->valvePanel()->isVisible()) << "no valve panel in the two-port calibration";
    next(w);
    ASSERT_EQ(w->page(), 5);
    click(w->skipButton()); // the device's zero counts stay
    ASSERT_EQ(w->page(), 6);
    // Both ports get the same high reference, because one reference field serves both.
    apply("ref_P1", 50);
    apply("ref_P2", 50);
    ASSERT_TRUE(countNear([w] { return w->adText(1); }, zero1 + 50 / span1));
    ASSERT_TRUE(countNear([w] { return w->adText(2); }, zero2 + 50 / span2));
    type(w->referenceField(), QStringLiteral("50"));
    next(w);
    ASSERT_EQ(w->page(), 7);
    // After Skip, the review's low counts are the device's zeros rounded to whole counts.
    EXPECT_EQ(w->lowText(1).toInt(), qRound(zero1));
    EXPECT_EQ(w->lowText(2).toInt(), qRound(zero2));
    next(w);
    next(w); // Finish
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
    // Each port is checked in turn. The zeros were kept and the high captures follow the true
    // sensor constants, so zero and span end where they started.
    for (const auto &[port, zero, span] : {std::tuple{1, zero1, span1}, std::tuple{2, zero2, span2}}) {
        SCOPED_TRACE(port);
        EXPECT_NEAR(simNumber(QStringLiteral("ZERO_P%1").arg(port)), zero, 2);
        EXPECT_NEAR(simNumber(QStringLiteral("SPAN_P%1").arg(port)), span, span * 0.01);
        EXPECT_EQ(simText(QStringLiteral("P%1_CAL_DATE").arg(port)), TGuidedCalibrationWizard::calibrationDate());
    }
    // The two-port calibration leaves the atmospheric constant as it was.
    EXPECT_NEAR(simNumber(QStringLiteral("P_ATMOS")), atmos, 0.01);
    host->setCalibrationForm(QString());
    EXPECT_EQ(simNumber(QStringLiteral("NORM_DIG_CMD")), 4000) << "the valve command is restored";
}

TEST_F(GuidedWizardsTest, PressureUnitsOfTheReferenceField)
{
    // psia shows the atmosphere itself at the low point; a unit the converter does not know is
    // refused instead of showing a stale number
    connectAndShow(QStringLiteral("Nemorak 3"));
    const double atmos = simNumber(QStringLiteral("P_ATMOS"));
    // The unit code is set before the wizard opens, and it decides what the reference field shows:
    // with it, the low point shows the atmosphere value rather than 0.
    setSimNumber(QStringLiteral("UNIT_Ppro"), 41);
    openPressure("ChooseP1");
    auto *w = wizard<TPressureCalWizard>();
    for (int i = 0; i < 4; ++i)
        next(w);
    ASSERT_EQ(w->page(), 5);
    // The low point's reference equals P_ATMOS, to within 0.01.
    EXPECT_NEAR(w->referenceField()->value(), atmos, 0.01);

    // A code the converter does not know.
    setSimNumber(QStringLiteral("UNIT_Ppro"), 99);
    // Choosing another entry leaves the pressure wizard, so the next openPressure builds a fresh
    // one that reads the new unit code.
    choose(1);
    openPressure("ChooseP1");
    w = wizard<TPressureCalWizard>();
    for (int i = 0; i < 4; ++i)
        next(w);
    // The fourth Next, which would enter the low point, is refused. The page stays at 4 with a
    // message naming both the code and the variable.
    EXPECT_EQ(w->page(), 4);
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Unknown pressure unit code 99 in \"UNIT_Ppro\"."));
}

TEST_F(GuidedWizardsTest, TemperatureCalibrationTakesTheLowReferenceAsOffsetAndWritesTheDate)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    apply("noise", 0);
    // The temperature unit code is set before the wizard opens.
    setSimNumber(QStringLiteral("UNIT_Tpro"), 61);
    const double min0 = simNumber(QStringLiteral("MIN_Tpro")), span0 = simNumber(QStringLiteral("SPAN_Tpro"));
    const double offset0 = simNumber(QStringLiteral("OFFSET_Tpro"));
    // The offset is moved off so that the final check, which expects an OFFSET of 50, shows the
    // wizard wrote it.
    setSimNumber(QStringLiteral("OFFSET_Tpro"), offset0 + 40); // reads wrong before
    apply("ref_Tpro", 50);
    choose(7);
    auto *w = wizard<TFormCalThermo>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->datePanel()->isVisible());
    // Expected counts use the original constants: counts = MIN + (reference − OFFSET) / SPAN,
    // rounded to whole counts. For example, MIN 1000, OFFSET 0 and SPAN 0.25 give 50 → 1200 and
    // 400 → 2600.
    const double lowCount = std::round(min0 + (50 - offset0) / span0);
    const double highCount = std::round(min0 + (400 - offset0) / span0);
    // A fixture helper walks the pages with these captures. A fatal failure inside it only shows
    // through HasFatalFailure, hence the early return.
    temperatureToReview(w, lowCount, highCount);
    if (HasFatalFailure())
        return;
    // The references 400 and 50 are 350 apart, so the factor is 350 / (high − low); with the
    // example counts that is 350 / 1400 = 0.25.
    EXPECT_NEAR(w->factorText().toDouble(), 350 / (highCount - lowCount), 1e-6);
    // a review with High not above Low stays, with the defaults
    type(w->highField(), QString::number(lowCount));
    // Once High equals Low, the factor text no longer depends on the typed counts.
    EXPECT_EQ(w->factorText(), QStringLiteral("0.2237140"));
    next(w);
    EXPECT_EQ(w->page(), 6);
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("High value must be > Low value. Using defaults."));
    // Both fields are replaced by the defaults, so both captures are typed again before Next.
    EXPECT_EQ(w->lowField()->value(), 1135);
    EXPECT_EQ(w->highField()->value(), 2029);
    type(w->lowField(), QString::number(lowCount));
    type(w->highField(), QString::number(highCount));
    next(w);
    ASSERT_EQ(w->page(), 7);
    // Waits for the page-7 calibrated reading to reach the 400 reference, within 1.
    ASSERT_TRUE(waitFor([w] { return std::abs(w->calibratedText().toDouble() - 400) < 1; }));
    next(w);
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
    // MIN and MAX are exactly the captured counts, and OFFSET takes the low reference 50 in place
    // of the moved value.
    EXPECT_EQ(simNumber(QStringLiteral("MIN_Tpro")), lowCount);
    EXPECT_EQ(simNumber(QStringLiteral("MAX_Tpro")), highCount);
    EXPECT_NEAR(simNumber(QStringLiteral("OFFSET_Tpro")), 50, 1e-4);
    EXPECT_NEAR(simNumber(QStringLiteral("SPAN_Tpro")), 350 / (highCount - lowCount), 1e-6);
    EXPECT_EQ(simText(QStringLiteral("Tpro_CAL_DATE")), TGuidedCalibrationWizard::calibrationDate());
    // A 200 reference, between the two points, must show as 200 within 1 in the device's
    // engineering value.
    apply("ref_Tpro", 200);
    EXPECT_TRUE(waitFor([this] { return std::abs(simNumber(QStringLiteral("eng_Tpro")) - 200) < 1; }))
        << simNumber(QStringLiteral("eng_Tpro"));
}

TEST_F(GuidedWizardsTest, AnalogInputCalibrationCapturesTheCountsAtFourAndTwentyMilliamps)
{
    struct Case
    {
        int tag;
        const char *input, *adc, *suffix;
    };
    // The tag is both the list entry and the input number in the title. The input is the simulated
    // current and the suffix names the device constants.
    for (const Case &c : {Case{1, "ma_cmd", "adc_cmd", "cmd"}, Case{2, "ma_aux", "adc_aux", "aux"}}) {
        SCOPED_TRACE(c.suffix);
        TearDown();
        SetUp();
        connectAndShow(QStringLiteral("Nemorak NTJ"));
        const QString suffix = QString::fromLatin1(c.suffix);
        // The expected full-scale count is worked from these. The SPAN check at the end recomputes
        // from the rounded captures.
        const double zero0 = simNumber(QStringLiteral("ZERO_") + suffix), span0 = simNumber(QStringLiteral("SPAN_") + suffix);
        apply(c.input, 4);
        choose(c.tag);
        auto *w = wizard<TFormCalAI>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->titleLine(), QStringLiteral("Calibrating Analog Input #%1").arg(c.tag));
        for (int i = 0; i < 3; ++i)
            next(w);
        // The 0 % page is captured with 4 mA applied.
        EXPECT_EQ(w->valueCaption(), QStringLiteral("0% mA A/D value"));
        // A tolerance of 0.5 means the count rounds to the expected zero.
        ASSERT_TRUE(countNear([w] { return w->valueText(); }, zero0, 0.5));
        next(w);
        EXPECT_EQ(w->valueCaption(), QStringLiteral("100% mA A/D value"));
        // equal captures: the defaults
        next(w);
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("100% mA value must be > 0% mA value.  Using defaults."));
        EXPECT_EQ(w->zeroField()->value(), 1470);
        EXPECT_EQ(w->maxField()->value(), 7380);
        // The defaults follow the same rule as SPAN at the end: 100 / (7380 − 1470) = 100 / 5910 =
        // 0.0169205.
        EXPECT_EQ(w->factorText(), QStringLiteral("0.0169205"));
        // Backing out of the review is how the captures are redone with 20 mA.
        click(w->backButton());
        click(w->backButton());
        next(w); // the 0 % point again
        apply(c.input, 20);
        // 20 mA is the 100 % point, so its count is zero + 100 / span. For example, zero 1470 and
        // span 0.0169205 give 1470 + 5910 = 7380.
        const double full = std::round(zero0 + 100 / span0);
        ASSERT_TRUE(countNear([w] { return w->valueText(); }, full, 0.5));
        next(w);
        ASSERT_EQ(w->page(), 6);
        EXPECT_EQ(w->zeroField()->value(), qRound(zero0));
        EXPECT_EQ(w->maxField()->value(), qRound(full));
        next(w);
        // 12 mA lies halfway between 4 and 20 mA, and the device must show it as "12.0".
        apply(c.input, 12);
        ASSERT_TRUE(waitFor([w] { return w->calibratedText() == QStringLiteral("12.0"); })) << w->calibratedText().toStdString();
        next(w);
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
        EXPECT_EQ(simNumber(QStringLiteral("ZERO_") + suffix), qRound(zero0));
        EXPECT_EQ(simNumber(QStringLiteral("MAX_") + suffix), qRound(full));
        // SPAN = 100 / (MAX − ZERO) from the rounded counts, to 1e-7.
        EXPECT_NEAR(simNumber(QStringLiteral("SPAN_") + suffix), 100.0 / (qRound(full) - qRound(zero0)), 1e-7);
    }
}

TEST_F(GuidedWizardsTest, AnalogOutputCalibrationDrivesTheOutputAndWritesTheReadBackCounts)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    // Base mode 1 before opening, so the test can see 0 while the wizard is open and 1 again after
    // the form closes.
    setSimNumber(QStringLiteral("MODE_BASE"), 1);
    choose(3);
    auto *w = wizard<TFormCalAO>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 0) << "Test mode while open";
    for (int i = 0; i < 3; ++i)
        next(w);
    EXPECT_EQ(w->valueCaption(), QStringLiteral("0% mA D/A value"));
    // On the 0 % page the wizard drives the channel to 10922, and the value text shows the same
    // count.
    ASSERT_TRUE(waitFor([w] { return w->valueText() == QStringLiteral("10922"); }));
    EXPECT_EQ(simNumber(QStringLiteral("dac_chan1")), 10922);
    QTest::keyClick(w->slider(), Qt::Key_Right); // the user trims the output
    ASSERT_TRUE(waitFor([w] { return w->valueText() == QStringLiteral("10923"); }));
    // Next takes the trimmed 10923 as the zero and moves to the 100 % page, which drives 54612.
    next(w);
    ASSERT_TRUE(waitFor([w] { return w->signalText() == QStringLiteral("54612"); }));
    setSimNumber(QStringLiteral("dac_chan1"), 41073); // read back as the device holds it
    ASSERT_TRUE(waitFor([w] { return w->designReadingText() == QStringLiteral("20.00"); }));
    next(w);
    ASSERT_EQ(w->page(), 6);
    // The review shows the captures: the trimmed zero and the read-back count as maximum, not the
    // driven 54612.
    EXPECT_EQ(w->zeroField()->value(), 10923);
    EXPECT_EQ(w->maxField()->value(), 41073);
    // The design button puts back the design counts. The factor is (54612 − 10922) / 100 = 436.9
    // counts per percent, the reverse of the input wizards' rule.
    click(w->findChild<QPushButton *>(QStringLiteral("DesignButton")));
    EXPECT_EQ(w->zeroField()->value(), 10922);
    EXPECT_EQ(w->maxField()->value(), 54612);
    EXPECT_EQ(w->factorText(), QStringLiteral("436.9000000"));
    next(w);
    next(w); // Finish
    // Finish writes what the review holds after the design button, not the captures.
    EXPECT_EQ(simNumber(QStringLiteral("ZERO_dac1")), 10922);
    EXPECT_EQ(simNumber(QStringLiteral("MAX_dac1")), 54612);
    EXPECT_NEAR(simNumber(QStringLiteral("SPAN_dac1")), 436.9, 1e-4);
    host->setCalibrationForm(QString());
    // Closing the form puts back the base mode set before opening.
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1);
}

TEST_F(GuidedWizardsTest, IpCalibrationAppliesMinAndMaxAndChecksOutByPercent)
{
    struct Case
    {
        int air;
        int percent;
        int drive;
    };
    // The drive is the expected channel count at the checkout percent. With air 0 it is 700 + 50 ×
    // 27 = 2050. With air 1 the percent runs down from the maximum: 3400 − 25 × 27 = 2725.
    for (const Case &c : {Case{0, 50, 2050}, Case{1, 25, 2725}}) {
        SCOPED_TRACE(c.air);
        TearDown();
        SetUp();
        connectAndShow(QStringLiteral("Nemorak NTJ"));
        setSimNumber(QStringLiteral("MODE_AIR"), c.air);
        const double zero0 = simNumber(QStringLiteral("ZERO_dac1"));
        // The yes is set before the entry is chosen, so it answers the confirmation that choosing
        // the entry raises.
        answerConfirmation(true);
        choose(9);
        auto *w = wizard<TFormCalSP1IP>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 0);
        next(w);
        next(w);
        EXPECT_TRUE(w->adjustPanel()->isVisible());
        // End moves the drive slider to its top. The channel reaches 4095, which the wizard reads
        // as 24.00 mA.
        QTest::keyClick(w->driveSlider(), Qt::Key_End);
        ASSERT_TRUE(waitFor([this] { return simNumber(QStringLiteral("dac_chan1")) == 4095; }));
        EXPECT_EQ(w->designReadingText(), QStringLiteral("24.00"));
        next(w);
        // Home brings the drive back to the bottom before the next page.
        QTest::keyClick(w->driveSlider(), Qt::Key_Home);
        next(w);
        ASSERT_EQ(w->page(), 5);
        EXPECT_EQ(w->minField()->value(), 0);
        EXPECT_EQ(w->maxField()->value(), 4095);
        // On page 5 Next stays disabled until Apply has written the constants.
        EXPECT_FALSE(w->nextButton()->isEnabled()) << "until Apply";
        // A max of 0 is not above the min of 0, so Apply refuses and writes nothing.
        type(w->maxField(), QStringLiteral("0"));
        click(w->applyButton());
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Max must be greater than min."));
        EXPECT_EQ(simNumber(QStringLiteral("ZERO_dac1")), zero0) << "nothing written";
        type(w->minField(), QStringLiteral("700"));
        type(w->maxField(), QStringLiteral("3400"));
        // The factor follows the typed fields before Apply: (3400 − 700) / 100 = 27.
        EXPECT_EQ(w->factorText(), QStringLiteral("27.0000000"));
        // Apply writes to the device at once, without waiting for Finish.
        click(w->applyButton());
        EXPECT_TRUE(w->nextButton()->isEnabled());
        EXPECT_EQ(simNumber(QStringLiteral("ZERO_dac1")), 700);
        EXPECT_EQ(simNumber(QStringLiteral("MAX_dac1")), 3400);
        EXPECT_NEAR(simNumber(QStringLiteral("SPAN_dac1")), 27, 1e-6);
        next(w);
        ASSERT_EQ(w->page(), 6);
        EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Finish"));
        // Home, then one Right press per percent, so each key press moves the checkout by 1 %.
        QTest::keyClick(w->checkoutSlider(), Qt::Key_Home);
        for (int i = 0; i < c.percent; ++i)
            QTest::keyClick(w->checkoutSlider(), Qt::Key_Right);
        ASSERT_TRUE(waitFor([this, &c] { return simNumber(QStringLiteral("dac_chan1")) == c.drive; }))
            << simNumber(QStringLiteral("dac_chan1"));
        // Finish returns to page 1 before the form is closed.
        next(w);
        EXPECT_EQ(w->page(), 1);
        host->setCalibrationForm(QString());
    }
}

TEST_F(GuidedWizardsTest, PressureBackFromTheReviewAndTheLastPageKeepsTheEnteredHighReference)
{
    connectAndShow(QStringLiteral("Nemorak NTJ"));
    apply("noise", 0);
    const double span0 = simNumber(QStringLiteral("SPAN_P1")), zero0 = simNumber(QStringLiteral("ZERO_P1"));
    apply("ref_P1", 0);
    openPressure("ChooseP1");
    auto *w = wizard<TPressureCalWizard>();
    for (int i = 0; i < 4; ++i)
        next(w);
    ASSERT_TRUE(countNear([w] { return w->adText(1); }, zero0));
    next(w);
    ASSERT_EQ(w->page(), 6);
    apply("ref_P1", 75.5);
    ASSERT_TRUE(countNear([w] { return w->adText(1); }, zero0 + 75.5 / span0));
    // LocaleScope::shown writes 75.5 with the current locale's decimal sign, so the spin box
    // parses the typed text.
    type(w->referenceField(), LocaleScope::shown(QStringLiteral("75.5")));
    next(w);
    ASSERT_EQ(w->page(), 7);
    // The A/D panel is hidden on the review and shown again after Back.
    EXPECT_FALSE(w->adPanel()->isVisible());
    click(w->backButton());
    EXPECT_EQ(w->page(), 6);
    EXPECT_TRUE(w->adPanel()->isVisible());
    EXPECT_FALSE(w->reviewPanel()->isVisible());
    // Back keeps the typed reference as it was entered.
    EXPECT_DOUBLE_EQ(w->referenceField()->value(), 75.5);
    // Two Next clicks go to the review again and then to page 8.
    next(w);
    next(w);
    ASSERT_EQ(w->page(), 8);
    EXPECT_TRUE(w->calibratedPanel()->isVisible());
    click(w->backButton());
    EXPECT_EQ(w->page(), 7);
    // Back from the last page turns the Finish caption back into Next.
    EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Next"));
    EXPECT_TRUE(w->reviewPanel()->isVisible());
    EXPECT_FALSE(w->calibratedPanel()->isVisible());
    // SPAN_P1 is unchanged after reaching page 8 and going back.
    EXPECT_EQ(simNumber(QStringLiteral("SPAN_P1")), span0) << "nothing written before Finish";
}

TEST_F(GuidedWizardsTest, AnalogOutputOfATwelveBitModelUsesItsOwnScale)
{
    connectAndShow(QStringLiteral("Nemorak NTJ"));
    // Entry 10 on this model is the second output channel.
    choose(10); // "Analog Output": channel 2
    auto *w = wizard<TFormCalAO>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleLine(), QStringLiteral("Calibrating Analog Output #2"));
    // The slider's range on this model stops at 4095, unlike the 16-bit counts in the other output
    // test.
    EXPECT_EQ(w->slider()->maximum(), 4095);
    for (int i = 0; i < 3; ++i)
        next(w);
    // The 0 % page drives 686, which the wizard reads as 4.02 mA; the 100 % page drives 3414.
    ASSERT_TRUE(waitFor([this] { return simNumber(QStringLiteral("dac_chan2")) == 686; }));
    ASSERT_TRUE(waitFor([w] { return w->designReadingText() == QStringLiteral("4.02"); }));
    next(w);
    ASSERT_TRUE(waitFor([this] { return simNumber(QStringLiteral("dac_chan2")) == 3414; }));
    ASSERT_TRUE(waitFor([w] { return w->valueText() == QStringLiteral("3414"); }));
    next(w);
    EXPECT_EQ(w->zeroField()->value(), 686);
    EXPECT_EQ(w->maxField()->value(), 3414);
    // (3414 − 686) / 100 = 27.28 counts per percent.
    EXPECT_EQ(w->factorText(), QStringLiteral("27.2800000"));
    // Next to the last page, then Finish.
    next(w);
    next(w);
    EXPECT_EQ(simNumber(QStringLiteral("ZERO_dac2")), 686);
    EXPECT_EQ(simNumber(QStringLiteral("MAX_dac2")), 3414);
    EXPECT_NEAR(simNumber(QStringLiteral("SPAN_dac2")), 27.28, 1e-5);
}

TEST_F(GuidedWizardsTest, FinishNamesEveryWriteTheDeviceRefusedAndKeepsThePage)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    apply("noise", 0);
    // The date before the calibration, to show that a refused write leaves it alone.
    const QString date0 = simText(QStringLiteral("Tpro_CAL_DATE"));
    const double min0 = simNumber(QStringLiteral("MIN_Tpro")), span0 = simNumber(QStringLiteral("SPAN_Tpro"));
    const double offset0 = simNumber(QStringLiteral("OFFSET_Tpro"));
    apply("ref_Tpro", 50);
    choose(7);
    auto *w = wizard<TFormCalThermo>();
    ASSERT_NE(w, nullptr);
    const double lowCount = std::round(min0 + (50 - offset0) / span0);
    const double highCount = std::round(min0 + (400 - offset0) / span0);
    temperatureToReview(w, lowCount, highCount);
    if (HasFatalFailure())
        return;
    next(w);
    ASSERT_EQ(w->page(), 7);

    // the device refuses the low count and the offset; the span and the high count are taken
    setSimNumber(QStringLiteral("MIN_Tpro"), 1693);
    // The refusal holds until refuseWrites is called with 0 further down.
    sim()->refuseWrites(QStringLiteral("MIN_Tpro"), 10);
    sim()->refuseWrites(QStringLiteral("OFFSET_Tpro"), 10);
    // Finish writes every constant and lists the names the device refused. It keeps the page and
    // the Finish caption so the user can retry.
    next(w); // Finish
    EXPECT_EQ(w->page(), 7) << "the page stays";
    EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Finish"));
    EXPECT_EQ(w->messageLine()->text(),
              QStringLiteral("Calibration incomplete: the device did not take MIN_Tpro, OFFSET_Tpro."));
    EXPECT_NE(w->messageLine()->text(), QStringLiteral("Calibration completed."));
    // MIN stays at 1693, the value set just before, so the check can tell a refused write from one
    // that was taken.
    EXPECT_EQ(simNumber(QStringLiteral("MIN_Tpro")), 1693) << "refused";
    EXPECT_EQ(simNumber(QStringLiteral("MAX_Tpro")), highCount) << "taken";
    EXPECT_EQ(simText(QStringLiteral("Tpro_CAL_DATE")), date0) << "no date for an incomplete calibration";
    // The log gives each refused name with the value written, MIN first with lowCount. The OFFSET
    // value is not checked.
    EXPECT_TRUE(logText().contains(QStringLiteral("Calibration incomplete: the device did not take MIN_Tpro = %1, "
                                                  "OFFSET_Tpro = ")
                                       .arg(lowCount)))
        << qPrintable(logText());

    // once the device takes them, Finish completes
    sim()->refuseWrites(QStringLiteral("MIN_Tpro"), 0);
    sim()->refuseWrites(QStringLiteral("OFFSET_Tpro"), 0);
    // A second Finish writes again and completes, now writing the date as well.
    next(w);
    EXPECT_EQ(w->page(), 1);
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
    EXPECT_EQ(simNumber(QStringLiteral("MIN_Tpro")), lowCount);
    EXPECT_NEAR(simNumber(QStringLiteral("OFFSET_Tpro")), 50, 1e-4);
    EXPECT_EQ(simText(QStringLiteral("Tpro_CAL_DATE")), TGuidedCalibrationWizard::calibrationDate());
}

TEST_F(GuidedWizardsTest, PressureFinishWithARefusedMinimumIsIncomplete)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    apply("noise", 0);
    apply("ref_P1", 0);
    openPressure("ChooseP1");
    auto *w = wizard<TPressureCalWizard>();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 4; ++i)
        next(w);
    ASSERT_EQ(w->page(), 5);
    next(w);
    apply("ref_P1", 100);
    type(w->referenceField(), QStringLiteral("100"));
    next(w);
    next(w);
    ASSERT_EQ(w->page(), 8);
    const QString date0 = simText(QStringLiteral("P1_CAL_DATE"));
    // Only the zero write is refused; every other pressure constant can be written.
    sim()->refuseWrites(QStringLiteral("ZERO_P1"), 10);
    next(w);
    EXPECT_EQ(w->page(), 8);
    // The message names only the refused constant, and the date stays as it was.
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration incomplete: the device did not take ZERO_P1."));
    EXPECT_EQ(simText(QStringLiteral("P1_CAL_DATE")), date0);
    host->setCalibrationForm(QString());
}

TEST_F(GuidedWizardsTest, AMissingReviewDocumentKeepsThePageOfEveryGuidedWizard)
{
    struct Case
    {
        const char *model;
        int tag;
        const char *document;
        int pagesBefore;
    };
    // Each case removes its review document while on page 5, so the Next into the review must
    // fail.
    for (const Case &c : {Case{"Nemorak 3", 7, "ThermCalStep4.rtf", 5}, Case{"Nemorak NTJ", 1, "AICalStep4.rtf", 5},
                          Case{"Nemorak 3", 3, "AOCalStep4.rtf", 5}}) {
        SCOPED_TRACE(c.document);
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        choose(c.tag);
        // The common base type is enough, because only page, next and the message line are used.
        auto *w = qobject_cast<TGuidedCalibrationWizard *>(screen->wizard());
        ASSERT_NE(w, nullptr);
        // The wizard starts on page 1, so pagesBefore − 1 clicks reach the page.
        for (int i = 1; i < c.pagesBefore; ++i)
            next(w);
        ASSERT_EQ(w->page(), c.pagesBefore);
        // A failed remove, such as a misnamed document, stops the case before the Next that
        // depends on it.
        ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Bin/Documents/") + QString::fromLatin1(c.document))));
        next(w);
        EXPECT_EQ(w->page(), c.pagesBefore) << "the page stays";
        EXPECT_EQ(w->messageLine()->text(),
                  QStringLiteral("Cannot open the document \"%1\".").arg(QString::fromLatin1(c.document)));
    }
}
