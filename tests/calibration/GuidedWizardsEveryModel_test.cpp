// SPDX-License-Identifier: GPL-2.0-or-later
// Every pressure, temperature, analog signal and I/P wizard run to completion on every model
// whose calibration list offers it, against the simulated valve: the entry opens the wizard the
// list names, the pages are walked by clicks, keys and typed references, and at the end the
// constants are read back from the device, the calibration dates where the model keeps them,
// the device's own reading at a test reference, and the modes the wizard changed restored.
//
// Before each run the device's constants are put off (as a drifted calibration), so the written
// values have to come from what the wizard measured.
#include "CalibrationFixture.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TFormCalAI.h"
#include "calibration/TFormCalAO.h"
#include "calibration/TFormCalSP1IP.h"
#include "calibration/TFormCalThermo.h"
#include "calibration/TGuidedCalibrationWizard.h"
#include "calibration/TPressureCalWizard.h"
#include "simulator/SimDevice.h"

#include <QAbstractSpinBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {
// Model names exactly as connectAndShow takes them. runName strips the space from each for the
// test name.
const QString kNII = QStringLiteral("Nemorak II");
const QString kN3 = QStringLiteral("Nemorak 3");
const QString kNT = QStringLiteral("Nemorak NT");
const QString kNTJ = QStringLiteral("Nemorak NTJ");

// Picks which walk-through in the fixture drives a run.
enum class Kind { Pressure, Temperature, AnalogInput, AnalogOutput, Ip };

/// One wizard on one model: how the calibration screen opens it and what it calibrates.
struct WizardRun
{
    // Object name the opened wizard must have. open() waits for a wizard with this name.
    QString form;
    QString model;
    // Chooses the walk-through the test body dispatches to.
    Kind kind;
    // Several runs share a tag: entry 5 opens the chooser for all three pressure runs, and the AI
    // runs differ only by tag.
    int tag;          ///< the list entry
    QString chooser;  ///< the process transducer chooser's button, for the pressure wizards
    // For analog runs only the first value is read, as the channel number.
    QList<int> ports; ///< pressure ports, or the analog channel
};

/// The wizards and the models that offer them, as the calibration list has them.
std::vector<WizardRun> runs()
{
    // Each of the four models gets three pressure runs, one temperature run and two analog-input
    // runs, which makes 24. Six analog-output runs and two I/P runs follow, for 32 in all.
    const QList<QString> all = {kNII, kN3, kNT, kNTJ};
    std::vector<WizardRun> out;
    for (const QString &m : all) {
        out.push_back({QStringLiteral("FormCalP1Press"), m, Kind::Pressure, 5, QStringLiteral("ChooseP1"), {1}});
        out.push_back({QStringLiteral("FormCalP2Press"), m, Kind::Pressure, 5, QStringLiteral("ChooseP2"), {2}});
        out.push_back({QStringLiteral("FormCalPPress"), m, Kind::Pressure, 5, QStringLiteral("ChooseBoth"), {1, 2}});
        out.push_back({QStringLiteral("FormCalThermo"), m, Kind::Temperature, 7, {}, {}});
        out.push_back({QStringLiteral("FormCalAI"), m, Kind::AnalogInput, 1, {}, {1}});
        out.push_back({QStringLiteral("FormCalAI"), m, Kind::AnalogInput, 2, {}, {2}});
    }
    // Nemorak II and 3 list the two analog outputs under entries 3 and 4. NT and NTJ list only
    // output 2, under entry 10.
    for (const QString &m : {kNII, kN3}) {
        out.push_back({QStringLiteral("FormCalAO"), m, Kind::AnalogOutput, 3, {}, {1}});
        out.push_back({QStringLiteral("FormCalAO"), m, Kind::AnalogOutput, 4, {}, {2}});
    }
    for (const QString &m : {kNT, kNTJ})
        out.push_back({QStringLiteral("FormCalAO"), m, Kind::AnalogOutput, 10, {}, {2}});
    // Only NT and NTJ offer the I/P wizard, and each uses a different form name under the same
    // entry 9.
    out.push_back({QStringLiteral("FormNTCalSP1IP"), kNT, Kind::Ip, 9, {}, {}});
    out.push_back({QStringLiteral("FormCalSP1IP"), kNTJ, Kind::Ip, 9, {}, {}});
    return out;
}

// Google Test finds this through the namespace and uses it to print a failing parameter. For
// example, it prints "FormCalP1Press (entry 5, ChooseP1) on Nemorak II"; without a chooser, the
// comma is left out.
void PrintTo(const WizardRun &r, std::ostream *os)
{
    *os << qPrintable(r.form) << " (entry " << r.tag << (r.chooser.isEmpty() ? "" : ", ") << qPrintable(r.chooser) << ") on "
        << qPrintable(r.model);
}

// Builds the test name from form, tag, chooser and model, e.g.
// "FormCalP1Press_tag5_ChooseP1Nemorak II".
std::string runName(const ::testing::TestParamInfo<WizardRun> &info)
{
    QString name = info.param.form + QStringLiteral("_tag%1_").arg(info.param.tag) + info.param.chooser + info.param.model;
    // Google Test accepts only letters, digits and underscores in parameter names, so the space in
    // "Nemorak II" and similar names is removed.
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    return name.toStdString();
}

class GuidedWizardsEveryModelTest : public CalibrationFixture, public ::testing::WithParamInterface<WizardRun>
{
protected:
    // Sets a simulated process input. An unknown input name fails the test at once, with the name
    // in the message.
    void apply(const QString &input, double value) { ASSERT_TRUE(sim()->process().setInput(input, value)) << qPrintable(input); }
    bool deviceNear(const QString &name, double expected, double tolerance)
    {
        // Polls the simulated register until it is within tolerance of the expected value, giving
        // up after the 10000 passed to waitFor.
        return waitFor([&] { return std::abs(simNumber(name) - expected) <= tolerance; }, 10000);
    }
    bool hasRegister(const QString &name) const { return sim()->memory().find(name) != nullptr; }

    /// Opens the run's wizard through the list (and the chooser), answering the confirmation.
    TGuidedCalibrationWizard *open(const WizardRun &r)
    {
        // Entries without a chooser open the wizard directly.
        if (r.chooser.isEmpty()) {
            choose(r.tag);
        } else {
            // Pressure entries first ask for confirmation and then show the chooser. The chooser's
            // button is found by object name in the wizard the screen currently holds.
            choose(r.tag);
            answerConfirmation(true);
            click(screen->wizard()->findChild<QPushButton *>(r.chooser));
        }
        // Waits for the screen's wizard to become the run's form. On a timeout it returns null,
        // and every caller asserts on that.
        if (!waitFor([this, &r] { return screen->wizard() && screen->wizard()->objectName() == r.form; }))
            return nullptr;
        return qobject_cast<TGuidedCalibrationWizard *>(screen->wizard());
    }
    // Checks that Finish returned the wizard to its idle first page with the completion message.
    void finished(TGuidedCalibrationWizard *w)
    {
        EXPECT_EQ(w->page(), 1);
        EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Next"));
        EXPECT_FALSE(w->backButton()->isEnabled());
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibration completed."));
    }

    void pressure(const WizardRun &r);
    void temperature(const WizardRun &r);
    void analogInput(const WizardRun &r);
    void analogOutput(const WizardRun &r);
    void ip(const WizardRun &r);
};
} // namespace

void GuidedWizardsEveryModelTest::pressure(const WizardRun &r)
{
    struct Sensor
    {
        double zero, span;
    };
    // Original zero and span of each port, before they are put off, so the results can be compared
    // against them.
    QMap<int, Sensor> sensors;
    apply(QStringLiteral("noise"), 0);
    // Sets the unit register to the value this walk-through uses. The expected readings below
    // assume it.
    setSimNumber(QStringLiteral("UNIT_Ppro"), 40);
    for (int p : r.ports) {
        sensors[p] = {simNumber(QStringLiteral("ZERO_P%1").arg(p)), simNumber(QStringLiteral("SPAN_P%1").arg(p))};
        // The drift moves the zero 400 counts up and scales the span by 1.2. The wizard's result
        // can only match the originals if it comes from what it measured.
        setSimNumber(QStringLiteral("ZERO_P%1").arg(p), sensors[p].zero + 400);
        setSimNumber(QStringLiteral("SPAN_P%1").arg(p), sensors[p].span * 1.2);
        apply(QStringLiteral("ref_P%1").arg(p), 0);
    }
    const double atmos = simNumber(QStringLiteral("P_ATMOS"));
    // These starting values are not what the wizard sets. That way the checks after the form
    // closes prove they were restored, not just left alone.
    setSimNumber(QStringLiteral("MODE_BASE"), 2);
    setSimNumber(QStringLiteral("NORM_DIG_CMD"), 4000);
    auto *w = qobject_cast<TPressureCalWizard *>(open(r));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1) << "Manual while open";
    if (r.ports.size() == 2)
        EXPECT_EQ(simNumber(QStringLiteral("NORM_DIG_CMD")), 9999) << "valve held open";
    for (int i = 0; i < 4; ++i)
        next(w);
    ASSERT_EQ(w->page(), 5) << qPrintable(w->messageLine()->text());
    // The raw A/D count follows the original zero, not the drifted one. That shows the count comes
    // from the simulated sensor and not from the stored constants.
    for (int p : r.ports)
        ASSERT_TRUE(countNear([w, p] { return w->adText(p); }, sensors[p].zero)) << p;
    next(w); // low point at the atmosphere
    for (int p : r.ports) {
        apply(QStringLiteral("ref_P%1").arg(p), 80);
        // At 80 on the reference, the count rises by 80 / span. With a span of 0.05, for instance,
        // that is 1600 counts above zero.
        ASSERT_TRUE(countNear([w, p] { return w->adText(p); }, sensors[p].zero + 80 / sensors[p].span)) << p;
    }
    // The user types the reference value for the high point before leaving the page.
    type(w->referenceField(), QStringLiteral("80"));
    next(w); // high point
    ASSERT_EQ(w->page(), 7);
    next(w); // review
    ASSERT_EQ(w->page(), 8) << qPrintable(w->messageLine()->text());
    // On the review page the wizard's own reading through its new constants should be near the
    // applied 80.
    for (int p : r.ports)
        ASSERT_TRUE(countNear([w, p] { return w->calibratedText(p); }, 80, 1)) << p;
    next(w); // Finish
    finished(w);
    for (int p : r.ports) {
        SCOPED_TRACE(p);
        // All three constants land back within 2 counts or 1 % of the originals. This undoes both
        // the +400 zero drift and the 1.2 span factor.
        EXPECT_NEAR(simNumber(QStringLiteral("ZERO_P%1").arg(p)), sensors[p].zero, 2);
        EXPECT_NEAR(simNumber(QStringLiteral("MAX_P%1").arg(p)), sensors[p].zero + 80 / sensors[p].span, 2);
        EXPECT_NEAR(simNumber(QStringLiteral("SPAN_P%1").arg(p)), sensors[p].span, sensors[p].span * 0.01);
        // The date is compared with calibrationDate() called without arguments.
        EXPECT_EQ(simText(QStringLiteral("P%1_CAL_DATE").arg(p)), TGuidedCalibrationWizard::calibrationDate());
        // A fresh reference of 60, not one of the calibration points, is checked against the
        // device's own converted reading.
        apply(QStringLiteral("ref_P%1").arg(p), 60);
        EXPECT_TRUE(deviceNear(QStringLiteral("P%1_isa").arg(p), 60, 0.5)) << simNumber(QStringLiteral("P%1_isa").arg(p));
    }
    // Measuring the low point at the atmosphere must not change the stored atmospheric value.
    EXPECT_NEAR(simNumber(QStringLiteral("P_ATMOS")), atmos, 0.01);
    // Closing the form is what triggers the restoration of the drive command and mode checked
    // next.
    host->setCalibrationForm(QString());
    EXPECT_EQ(simNumber(QStringLiteral("NORM_DIG_CMD")), 4000);
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 2);
}

void GuidedWizardsEveryModelTest::temperature(const WizardRun &r)
{
    apply(QStringLiteral("noise"), 0);
    setSimNumber(QStringLiteral("UNIT_Tpro"), 61);
    const double min0 = simNumber(QStringLiteral("MIN_Tpro")), span0 = simNumber(QStringLiteral("SPAN_Tpro"));
    const double offset0 = simNumber(QStringLiteral("OFFSET_Tpro"));
    // Both the count at the low end and the offset are pushed off, so only measured values can
    // restore the reading.
    setSimNumber(QStringLiteral("MIN_Tpro"), min0 + 50);
    setSimNumber(QStringLiteral("OFFSET_Tpro"), offset0 + 40);
    const double low = 40, high = 300;
    apply(QStringLiteral("ref_Tpro"), low);
    auto *w = qobject_cast<TFormCalThermo *>(open(r));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->datePanel()->isVisible(), r.model == kN3) << "only Nemorak 3 keeps a date";
    for (int i = 0; i < 3; ++i)
        next(w);
    ASSERT_EQ(w->page(), 4);
    // These are the counts the simulator gives for 40 and 300 under the original constants. The
    // wizard should store them as MIN and MAX.
    const double lowCount = std::round(min0 + (low - offset0) / span0);
    const double highCount = std::round(min0 + (high - offset0) / span0);
    ASSERT_TRUE(countNear([w] { return w->adText(); }, lowCount));
    type(w->referenceField(), QString::number(low));
    next(w);
    apply(QStringLiteral("ref_Tpro"), high);
    ASSERT_TRUE(countNear([w] { return w->adText(); }, highCount));
    type(w->referenceField(), QString::number(high));
    next(w);
    ASSERT_EQ(w->page(), 6);
    next(w);
    ASSERT_EQ(w->page(), 7) << qPrintable(w->messageLine()->text());
    ASSERT_TRUE(countNear([w] { return w->calibratedText(); }, high, 1));
    next(w); // Finish
    finished(w);
    EXPECT_EQ(simNumber(QStringLiteral("MIN_Tpro")), lowCount);
    EXPECT_EQ(simNumber(QStringLiteral("MAX_Tpro")), highCount);
    // The low reference becomes the offset paired with the MIN count.
    EXPECT_NEAR(simNumber(QStringLiteral("OFFSET_Tpro")), low, 1e-4);
    // The span is degrees per count. If highCount - lowCount were 2600, the span would be 260 /
    // 2600 = 0.1.
    EXPECT_NEAR(simNumber(QStringLiteral("SPAN_Tpro")), (high - low) / (highCount - lowCount), 1e-6);
    // Only models whose memory has the date register are checked, which matches the date panel
    // being shown only on one model.
    if (hasRegister(QStringLiteral("Tpro_CAL_DATE")))
        EXPECT_EQ(simText(QStringLiteral("Tpro_CAL_DATE")), TGuidedCalibrationWizard::calibrationDate());
    apply(QStringLiteral("ref_Tpro"), 200);
    EXPECT_TRUE(deviceNear(QStringLiteral("eng_Tpro"), 200, 1)) << simNumber(QStringLiteral("eng_Tpro"));
}

void GuidedWizardsEveryModelTest::analogInput(const WizardRun &r)
{
    const int channel = r.ports.value(0);
    // Channel 1 is the command input, and any other channel the auxiliary one. All register names
    // are built from this suffix.
    const QString suffix = channel == 1 ? QStringLiteral("cmd") : QStringLiteral("aux");
    const QString input = QStringLiteral("ma_") + suffix;
    const QString zeroName = QStringLiteral("ZERO_") + suffix, maxName = QStringLiteral("MAX_") + suffix,
                  spanName = QStringLiteral("SPAN_") + suffix;
    const double zero0 = simNumber(zeroName), span0 = simNumber(spanName);
    // The zero is pushed 60 counts up and the span cut to 0.9 of its value.
    setSimNumber(zeroName, zero0 + 60);
    setSimNumber(spanName, span0 * 0.9);
    // The wizard's low point is taken at 4 mA and its high point at 20 mA.
    apply(input, 4);
    auto *w = qobject_cast<TFormCalAI *>(open(r));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleLine(), QStringLiteral("Calibrating Analog Input #%1").arg(channel));
    for (int i = 0; i < 3; ++i)
        next(w);
    ASSERT_EQ(w->page(), 4);
    // The count at 4 mA should match the original zero to within half a count.
    ASSERT_TRUE(countNear([w] { return w->valueText(); }, zero0, 0.5));
    next(w);
    apply(input, 20);
    // The span here is percent per count, so 100 % is reached 100 / span0 counts above zero. With
    // a span of 0.01, that is 10000 counts.
    const double full = std::round(zero0 + 100 / span0);
    ASSERT_TRUE(countNear([w] { return w->valueText(); }, full, 0.5));
    next(w);
    ASSERT_EQ(w->page(), 6);
    EXPECT_EQ(w->zeroField()->value(), qRound(zero0));
    EXPECT_EQ(w->maxField()->value(), qRound(full));
    next(w);
    ASSERT_EQ(w->page(), 7) << qPrintable(w->messageLine()->text());
    apply(input, 12);
    ASSERT_TRUE(waitFor([w] { return w->calibratedText() == QStringLiteral("12.0"); })) << qPrintable(w->calibratedText());
    next(w); // Finish
    finished(w);
    EXPECT_EQ(simNumber(zeroName), qRound(zero0));
    EXPECT_EQ(simNumber(maxName), qRound(full));
    // The new span follows from the rounded end points: 100 divided by the count range.
    EXPECT_NEAR(simNumber(spanName), 100.0 / (qRound(full) - qRound(zero0)), 1e-7);
    // the device's own reading of 12 mA: half of the input's range
    host->setCalibrationForm(QString());
    if (channel == 1) {
        // For channel 1, the mode registers are set so that the device takes its command from the
        // analog input before its reading is checked.
        setSimNumber(QStringLiteral("MODE_ACMD"), 0);
        setSimNumber(QStringLiteral("MODE_CMD_SRC"), 0);
        setSimNumber(QStringLiteral("MODE_BASE"), 1);
        // the positioner command: "eng_posner" on Nemorak II and 3, "eng_dac1" on the others
        const QString command = hasRegister(QStringLiteral("eng_posner")) ? QStringLiteral("eng_posner") : QStringLiteral("eng_dac1");
        EXPECT_TRUE(deviceNear(command, 50, 0.5)) << simNumber(command);
    } else {
        EXPECT_TRUE(deviceNear(QStringLiteral("eng_aux"), 50, 0.5)) << simNumber(QStringLiteral("eng_aux"));
    }
}

void GuidedWizardsEveryModelTest::analogOutput(const WizardRun &r)
{
    const int channel = r.ports.value(0);
    const QString n = QString::number(channel);
    const bool twelveBit = r.model == kNTJ;
    // The counts the test expects the wizard to drive at 0 % and 100 %, for 12-bit (NTJ) and
    // 16-bit converters.
    const int design0 = twelveBit ? 686 : 10922, design100 = twelveBit ? 3414 : 54612;
    // The stored zero is 300 counts off. The wizard still drives design0 on page 4, so that page
    // does not start from the stored zero.
    setSimNumber(QStringLiteral("ZERO_dac") + n, design0 + 300);
    // Set to 1 so that, after closing, the test can check that the mode went back to this value
    // rather than staying in Test.
    setSimNumber(QStringLiteral("MODE_BASE"), 1);
    auto *w = qobject_cast<TFormCalAO *>(open(r));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleLine(), QStringLiteral("Calibrating Analog Output #%1").arg(channel));
    EXPECT_EQ(w->slider()->maximum(), twelveBit ? 4095 : 65535);
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 0) << "Test mode while open";
    for (int i = 0; i < 3; ++i)
        next(w);
    ASSERT_EQ(w->page(), 4);
    ASSERT_TRUE(waitFor([this, &n, design0] { return simNumber(QStringLiteral("dac_chan") + n) == design0; }));
    // the meter on the output reads a little low: the user trims it up by two counts
    QTest::keyClick(w->slider(), Qt::Key_Right);
    QTest::keyClick(w->slider(), Qt::Key_Right);
    // The test expects each Right key press to add one count, which puts the low point at design0
    // + 2.
    ASSERT_TRUE(waitFor([w, design0] { return w->valueText() == QString::number(design0 + 2); }));
    next(w);
    ASSERT_TRUE(waitFor([this, &n, design100] { return simNumber(QStringLiteral("dac_chan") + n) == design100; }));
    ASSERT_TRUE(waitFor([w, design100] { return w->valueText() == QString::number(design100); }));
    next(w);
    ASSERT_EQ(w->page(), 6);
    EXPECT_EQ(w->zeroField()->value(), design0 + 2);
    EXPECT_EQ(w->maxField()->value(), design100);
    next(w);
    ASSERT_EQ(w->page(), 7);
    next(w); // Finish
    finished(w);
    EXPECT_EQ(simNumber(QStringLiteral("ZERO_dac") + n), design0 + 2);
    EXPECT_EQ(simNumber(QStringLiteral("MAX_dac") + n), design100);
    // The span is counts per percent over the trimmed range. For 16 bits: (54612 - 10922 - 2) /
    // 100 = 436.88, and for 12 bits: (3414 - 686 - 2) / 100 = 27.26.
    EXPECT_NEAR(simNumber(QStringLiteral("SPAN_dac") + n), (design100 - design0 - 2) / 100.0, 1e-4);
    host->setCalibrationForm(QString());
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1) << "the mode is restored";
}

void GuidedWizardsEveryModelTest::ip(const WizardRun &r)
{
    const bool twelveBit = r.model == kNTJ;
    const int fullScale = twelveBit ? 4095 : 65535;
    const int design0 = twelveBit ? 686 : 10922, design100 = twelveBit ? 3414 : 54612;
    // the device's constants have drifted by a tenth of the stroke from what its converter does
    const int drift = (design100 - design0) / 10;
    setSimNumber(QStringLiteral("ZERO_dac1"), design0 + drift);
    setSimNumber(QStringLiteral("MAX_dac1"), design100 + drift);
    // The span matches the design range, so only the zero and max are off.
    setSimNumber(QStringLiteral("SPAN_dac1"), (design100 - design0) / 100.0);
    setSimNumber(QStringLiteral("MODE_AIR"), 0);
    setSimNumber(QStringLiteral("MODE_BASE"), 1);
    auto *w = qobject_cast<TFormCalSP1IP *>(open(r));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->driveSlider()->maximum(), fullScale);
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 0) << "Test mode while open";
    next(w);
    next(w);
    ASSERT_EQ(w->page(), 3);
    ASSERT_TRUE(w->adjustPanel()->isVisible());
    // End drives the converter to full scale, and the position should read near 100.
    QTest::keyClick(w->driveSlider(), Qt::Key_End); // the open end
    ASSERT_TRUE(waitFor([this, fullScale] { return simNumber(QStringLiteral("dac_chan1")) == fullScale; }));
    EXPECT_EQ(w->designReadingText(), QStringLiteral("24.00"));
    ASSERT_TRUE(countNear([w] { return w->positionText(); }, 100, 1)) << qPrintable(w->positionText());
    next(w);
    // Home drives it to zero, and the position should read near 0.
    QTest::keyClick(w->driveSlider(), Qt::Key_Home); // the closed end
    ASSERT_TRUE(waitFor([this] { return simNumber(QStringLiteral("dac_chan1")) == 0; }));
    ASSERT_TRUE(countNear([w] { return w->positionText(); }, 0, 1)) << qPrintable(w->positionText());
    next(w);
    ASSERT_EQ(w->page(), 5);
    // The review starts from the two measured end points, 0 and full scale, not from the device's
    // constants.
    EXPECT_EQ(w->minField()->value(), 0);
    EXPECT_EQ(w->maxField()->value(), fullScale);
    EXPECT_FALSE(w->nextButton()->isEnabled()) << "until Apply";

    // Applies the review's values and checks out at 30 %: the drive through the new constants,
    // and where the valve goes
    auto applyAndCheckOut = [&](int zero, int max, double expectedPosition) {
        EXPECT_EQ(w->minField()->value(), zero);
        EXPECT_EQ(w->maxField()->value(), max);
        click(w->applyButton());
        ASSERT_TRUE(w->nextButton()->isEnabled()) << qPrintable(w->messageLine()->text());
        EXPECT_EQ(simNumber(QStringLiteral("ZERO_dac1")), zero);
        EXPECT_EQ(simNumber(QStringLiteral("MAX_dac1")), max);
        EXPECT_NEAR(simNumber(QStringLiteral("SPAN_dac1")), (max - zero) / 100.0, 1e-4);
        next(w);
        ASSERT_EQ(w->page(), 6);
        EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Finish"));
        QTest::keyClick(w->checkoutSlider(), Qt::Key_Home);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w->checkoutSlider(), Qt::Key_PageUp);
        ASSERT_EQ(w->checkoutSlider()->value(), 30);
        // The drive is truncated to an integer. With the 12-bit design values: 686 + int(0.3 *
        // 2728) = 686 + 818 = 1504. With the drifted values: 958 + 818 = 1776.
        const int drive = zero + static_cast<int>(0.3 * (max - zero));
        ASSERT_TRUE(waitFor([this, drive] { return simNumber(QStringLiteral("dac_chan1")) == drive; }))
            << simNumber(QStringLiteral("dac_chan1"));
        EXPECT_TRUE(countNear([w] { return w->positionText(); }, expectedPosition, 2)) << qPrintable(w->positionText());
    };
    // the constants the device held: the check-out shows the valve a tenth of the stroke off
    click(w->restoreButton());
    applyAndCheckOut(design0 + drift, design100 + drift, 40);
    // Back returns to the review, and Next needs a new Apply before it is enabled again.
    click(w->backButton());
    ASSERT_EQ(w->page(), 5);
    EXPECT_FALSE(w->nextButton()->isEnabled()) << "until Apply";
    // the design values fit the converter: the valve goes where the check-out asks
    click(w->designButton());
    applyAndCheckOut(design0, design100, 30);
    // Finish writes nothing beyond what Apply already stored, so the zero stays design0.
    next(w); // Finish: nothing more is written
    EXPECT_EQ(w->page(), 1);
    EXPECT_FALSE(w->checkoutPanel()->isVisible());
    EXPECT_EQ(simNumber(QStringLiteral("ZERO_dac1")), design0);
    host->setCalibrationForm(QString());
    EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1) << "the mode is restored";
}

TEST_P(GuidedWizardsEveryModelTest, RunsToCompletionAndTheDeviceReadsWithTheNewConstants)
{
    const WizardRun &r = GetParam();
    // Every run connects to the simulated model first and then dispatches on the run's kind.
    connectAndShow(r.model);
    switch (r.kind) {
    case Kind::Pressure: pressure(r); break;
    case Kind::Temperature: temperature(r); break;
    case Kind::AnalogInput: analogInput(r); break;
    case Kind::AnalogOutput: analogOutput(r); break;
    case Kind::Ip: ip(r); break;
    }
}

// A test is generated for each entry of runs(), named by runName.
INSTANTIATE_TEST_SUITE_P(OfferedByTheList, GuidedWizardsEveryModelTest, ::testing::ValuesIn(runs()), runName);
