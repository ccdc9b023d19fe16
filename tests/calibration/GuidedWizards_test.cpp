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
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {
class GuidedWizardsTest : public CalibrationFixture
{
protected:
    ValveModel &valve() { return sim()->process(); }
    void apply(const char *input, double value) { ASSERT_TRUE(valve().setInput(QString::fromLatin1(input), value)); }
    /// Replaces a field's text by typing, then leaves the field.
    static void type(QAbstractSpinBox *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    static void next(TGuidedCalibrationWizard *w) { click(w->nextButton()); }
    /// Waits until the live count the wizard shows is the simulated one, near `expected`.
    static bool countNear(const std::function<QString()> &shown, double expected, double tolerance = 2)
    {
        return waitFor([&] { return std::abs(shown().toDouble() - expected) <= tolerance; }, 10000);
    }
    void openPressure(const char *button)
    {
        choose(5);
        answerConfirmation(true);
        click(screen->wizard()->findChild<QPushButton *>(QString::fromLatin1(button)));
        ASSERT_TRUE(waitFor([this] { return wizard<TPressureCalWizard>() != nullptr; }));
    }
};
} // namespace

TEST_F(GuidedWizardsTest, SinglePortPressureCalibrationWritesZeroSpanAndDateAndTheDeviceReadsTheReference)
{
    struct Case
    {
        const char *model;
        const char *button;
        int port;
    };
    for (const Case &c : {Case{"Nemorak 3", "ChooseP1", 1}, Case{"Nemorak NTJ", "ChooseP2", 2}}) {
        SCOPED_TRACE(c.model);
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        apply("noise", 0);
        const QString n = QString::number(c.port);
        const QString zeroName = QStringLiteral("ZERO_P") + n, spanName = QStringLiteral("SPAN_P") + n;
        const double sensorZero = simNumber(zeroName), sensorSpan = simNumber(spanName);
        const double atmos = simNumber(QStringLiteral("P_ATMOS"));
        setSimNumber(zeroName, sensorZero + 400); // the device reads wrong before the calibration
        setSimNumber(QStringLiteral("MODE_BASE"), 2);
        apply(c.port == 1 ? "ref_P1" : "ref_P2", 0); // open to the atmosphere
        openPressure(c.button);
        auto *w = wizard<TPressureCalWizard>();
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1) << "Manual while the wizard is open";

        next(w); // preparation
        next(w); // atmospheric pressure
        ASSERT_EQ(w->page(), 3);
        EXPECT_TRUE(w->atmosPanel()->isVisible());
        EXPECT_NEAR(w->atmosField()->value(), atmos, 0.01);
        next(w); // valve page
        EXPECT_TRUE(w->valvePanel()->isVisible());
        EXPECT_TRUE(w->skipButton()->isEnabled());
        click(w->valvePanel()->findChild<QPushButton *>(QStringLiteral("OpenValveButton")));
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Valve open"));
        EXPECT_EQ(simNumber(QStringLiteral("NORM_DIG_CMD")), 9999);
        next(w); // low point: the expected gauge reading at atmosphere
        ASSERT_EQ(w->page(), 5);
        EXPECT_NEAR(w->referenceField()->value(), 0.0, 0.005);
        ASSERT_TRUE(countNear([w, &c] { return w->adText(c.port); }, sensorZero));
        next(w);
        apply(c.port == 1 ? "ref_P1" : "ref_P2", 100);
        const double highCount = sensorZero + 100 / sensorSpan;
        ASSERT_TRUE(countNear([w, &c] { return w->adText(c.port); }, highCount));
        type(w->referenceField(), QStringLiteral("100"));
        next(w); // review
        ASSERT_EQ(w->page(), 7);
        EXPECT_NEAR(w->minimumField(c.port)->value(), w->lowText(c.port).toInt(), 1)
            << "low point at atmosphere: the zero is the captured count";
        EXPECT_NEAR(w->lowText(c.port).toDouble(), sensorZero, 2);
        EXPECT_NEAR(w->factorText(c.port).toDouble(), sensorSpan, sensorSpan * 0.01);
        next(w);
        ASSERT_EQ(w->page(), 8);
        EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Finish"));
        ASSERT_TRUE(waitFor([w, &c] { return std::abs(w->calibratedText(c.port).toDouble() - 100) < 1; }, 10000));
        next(w); // Finish
        EXPECT_EQ(w->page(), 1);
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
        EXPECT_NEAR(simNumber(zeroName), sensorZero, 2);
        EXPECT_NEAR(simNumber(QStringLiteral("MAX_P") + n), highCount, 2);
        EXPECT_NEAR(simNumber(spanName), sensorSpan, sensorSpan * 0.01);
        EXPECT_NEAR(simNumber(QStringLiteral("P_ATMOS")), atmos, 0.01);
        EXPECT_EQ(simText(QStringLiteral("P%1_CAL_DATE").arg(n)), TGuidedCalibrationWizard::calibrationDate());
        // the device now reads a test reference correctly
        apply(c.port == 1 ? "ref_P1" : "ref_P2", 60);
        const QString isa = QStringLiteral("P%1_isa").arg(n);
        ASSERT_TRUE(waitFor([this, &isa] { return std::abs(simNumber(isa) - 60) < 0.5; }, 10000)) << simNumber(isa);

        host->setCalibrationForm(QString());
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 2) << "the mode is restored";
    }
}
