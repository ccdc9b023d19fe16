// SPDX-License-Identifier: GPL-2.0-or-later
// The PID tuning screen against the simulated valve, driven with keys and clicks: a valve in
// Manual stepped with the command box and plotted by the recorder, the setpoint code, the
// gain/band field and Apply, the mode buttons and the source list, the recorder's pause
// buffers and remembered range, the settings file and the Recorder Options dialog.
#include "MonitorFixture.h"

#include "foundation/TextFile.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "monitor/RecorderChart.h"
#include "monitor/TFormRecorderOptions.h"
#include "monitor/TFormTuning.h"
#include "monitor/TuneCommandBox.h"
#include "monitor/core/TuneSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include "LocaleScope.h"

namespace {
// Fixture for the PID tuning screen. It builds the screen, finds its widgets by object name, types
// into fields, and reads back the tuning settings file that the screen keeps on the device.
class TuningTest : public MonitorFixture
{
protected:
    // The screen is released first, so that anything it does on close still has the base fixture's
    // connection.
    void TearDown() override
    {
        screen.reset();
        MonitorFixture::TearDown();
    }
    void open()
    {
        screen = std::make_unique<TFormTuning>();
        screen->resize(1000, 760);
        screen->show();
        // The screen is checked only after its first data from the device has arrived, with up to
        // 20000 ms allowed.
        ASSERT_TRUE(waitFor([this] { return screen->dataSeen(); }, 20000)) << "no notice arrived";
    }
    template <typename T> T *child(const char *name) const
    {
        T *w = screen->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    /// Types a value into a field and presses Enter (or leaves it with Tab).
    static void typeInto(QAbstractSpinBox *box, const QString &text, Qt::Key finish = Qt::Key_Return)
    {
        // Ctrl+A selects the whole text so the typed value replaces it. Return or Tab then commits
        // the edit, and the spin box clamps the value to its range at that point.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, finish);
    }
    void click(const char *button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Moves a combo box to an index one key at a time, so its change signals fire as they would
    // for a user.
    static void choose(QComboBox *list, int index)
    {
        list->setFocus();
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
    }
    // Returns everything after the first '=' on the line that starts with "key=". It returns an
    // empty string when the file has no such key.
    QString settingsValue(const char *key) const
    {
        for (const QString &line : readDeviceFile(TuneSettings::kFileName)) {
            if (line.startsWith(QString::fromLatin1(key) + QLatin1Char('=')))
                return line.section(QLatin1Char('='), 1);
        }
        return {};
    }
    // This is created by open and released in TearDown, or earlier by a test.
    std::unique_ptr<TFormTuning> screen;
};

// Runs the same test once for each device model named by the parameter.
class TuningModelTest : public TuningTest, public ::testing::WithParamInterface<const char *>
{
};
} // namespace

TEST_P(TuningModelTest, ManualCommandSteppedAndThePositionRecorded)
{
    connectTo(QString::fromLatin1(GetParam()));
    setReg("MODE_SOURCE", 0);
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    // NORM_DIG_CMD 2600 is (20 + 12.5) x 80 = 2600, a command of 20 %.
    setReg("NORM_DIG_CMD", 2600); // 20 %
    open();
    // In Manual the box sets the command; in Auto it sets the setpoint, as checked further down.
    EXPECT_EQ(child<QLabel>("BoxLabel")->text(), QStringLiteral("Command"));
    EXPECT_EQ(child<TqnDisplayPanel>("ModePanel")->Caption(), QStringLiteral("Manual"));
    EXPECT_TRUE(child<QPushButton>("AutoButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("ManualButton")->isEnabled());
    // The recorder starts recording as soon as the screen is shown.
    EXPECT_EQ(screen->recorderState(), TFormTuning::RecorderState::Recording);
    auto *box = child<TuneCommandBox>("CommandBox");
    ASSERT_TRUE(box->isEnabled());

    typeInto(box, QStringLiteral("55"));
    // A command of 55 % gives (55 + 12.5) x 80 = 5400.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 5400; })) << reg("NORM_DIG_CMD");
    // The recorder plots the position following the new command.
    RecorderChart *chart = screen->chart();
    // The test waits up to 30000 ms for the simulated valve to come within 1.5 % of the new
    // command.
    ASSERT_TRUE(waitFor([chart] {
        const auto &p = chart->points(TFormTuning::TracePosition);
        return !p.isEmpty() && std::abs(p.last().y() - 55) < 1.5;
    }, 30000)) << "position never reached 55 %";
    EXPECT_NEAR(chart->points(TFormTuning::TraceCommand).last().y(), 55, 0.5);
    // The chart has counted past 200 samples by this point. The drawn axis and the series are
    // updated only on the next refresh, so they are awaited separately.
    EXPECT_GT(chart->sampleMax(), 200);
    // The drawn axis and the series follow within a refresh.
    ASSERT_TRUE(waitFor([chart] { return chart->sampleAxis()->max() > 200; }));
    EXPECT_GT(chart->series(TFormTuning::TracePosition)->count(), 0);
    // The series hold only the stretch on display, no more than 203 points, even when more samples
    // have been recorded.
    EXPECT_LE(chart->series(TFormTuning::TracePosition)->count(), 203) << "the series hold the stretch shown";

    // A spin with the focus: step 1 (the default step size).
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 5480; })) << reg("NORM_DIG_CMD");
    // Page Down goes back 10 %, to 46 %: (46 + 12.5) x 80 = 4680.
    QTest::keyClick(box, Qt::Key_PageDown);
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 4680; })) << reg("NORM_DIG_CMD");

    // Auto: the device changes mode, and the box moves the setpoint.
    click("AutoButton");
    EXPECT_EQ(reg("MODE_BASE"), 2);
    EXPECT_EQ(child<QLabel>("BoxLabel")->text(), QStringLiteral("Setpoint"));
    EXPECT_FALSE(child<QPushButton>("AutoButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("ManualButton")->isEnabled());
    EXPECT_EQ(child<TqnDisplayPanel>("ModePanel")->Caption(), QStringLiteral("Auto"));
}

INSTANTIATE_TEST_SUITE_P(EveryModel, TuningModelTest,
                         ::testing::Values("Nemorak 3", "Nemorak II", "Nemorak NT", "Nemorak NTJ"));

TEST_F(TuningTest, SetpointCodeFromTheProcessRange)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setReg("MODE_BASE", 2);
    setReg("MODE_CMD_SRC", 1);
    // MODE_PV_SRC 3 with FS_PV_P2 200 gives a process range of 0 to 200, and the setpoint box
    // takes that range.
    setReg("MODE_PV_SRC", 3);
    setReg("FS_PV_P2", 200);
    open();
    auto *box = child<TuneCommandBox>("CommandBox");
    EXPECT_EQ(child<QLabel>("BoxLabel")->text(), QStringLiteral("Setpoint"));
    EXPECT_DOUBLE_EQ(box->maximum(), 200);
    EXPECT_DOUBLE_EQ(box->minimum(), 0);
    EXPECT_EQ(child<QLabel>("BoxUnit")->text(), screen->ProcessUnits());
    EXPECT_DOUBLE_EQ(screen->SetpointMax(), 200); // a new settings file starts from the range
    // 50 out of 200 is 25 %, and (25 + 12.5) x 80 = 3000.
    typeInto(box, QStringLiteral("50"));
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_SP") == 3000; })) << reg("NORM_DIG_SP");
    // The screen writes the setpoint maximum it started from into the settings file.
    EXPECT_EQ(settingsValue("SetpointMax"), QStringLiteral("200"));
}

TEST_F(TuningTest, GainAndBandFieldAndApply)
{
    connectTo(QStringLiteral("Nemorak NT"));
    // PROP_GAIN holds a band. A band of 0 is taken as 1, so the gain shown is 100 / 1 = 100.00.
    setReg("PROP_GAIN", 0);
    setReg("INT_TIME", 5);
    setReg("DER_TIME", 0);
    open();
    auto *field = child<QDoubleSpinBox>("GainField");
    auto *list = child<QComboBox>("GainBandList");
    EXPECT_EQ(field->text(), LocaleScope::shown(QStringLiteral("100.00"))); // a band read as 0 counts as 1
    // Index 1 shows the band itself, in %, and the choice is saved to the settings file as
    // GainBand=1.
    choose(list, 1);
    EXPECT_EQ(field->text(), LocaleScope::shown(QStringLiteral("1.00")));
    EXPECT_EQ(child<QLabel>("GainUnit")->text(), QStringLiteral("%"));
    EXPECT_EQ(settingsValue("GainBand"), QStringLiteral("1"));
    choose(list, 0);
    // A gain of 3 is the band 100 / 3 = 33.3. The band is kept as a whole number, so it shows as
    // 33.00, and switching back to gain gives 100 / 33 = 3.03.
    typeInto(field, QStringLiteral("3"), Qt::Key_Tab);
    choose(list, 1);
    EXPECT_EQ(field->text(), LocaleScope::shown(QStringLiteral("33.00")));
    choose(list, 0);
    EXPECT_EQ(field->text(), LocaleScope::shown(QStringLiteral("3.03")));
    auto *integral = child<QSpinBox>("IntegralField");
    typeInto(integral, QStringLiteral("0"), Qt::Key_Tab);
    EXPECT_EQ(integral->value(), 1) << "below the range: the nearest limit";
    typeInto(integral, QStringLiteral("12"), Qt::Key_Tab);
    typeInto(child<QSpinBox>("DerivativeField"), QStringLiteral("2"), Qt::Key_Tab);
    // Leaving the fields changes nothing in the device; only Apply writes the three values.
    EXPECT_EQ(reg("PROP_GAIN"), 0) << "nothing is written before Apply";
    click("ApplyButton");
    // PROP_GAIN receives the band of 33, not the gain of 3.03.
    EXPECT_EQ(reg("PROP_GAIN"), 33);
    EXPECT_EQ(reg("INT_TIME"), 12);
    EXPECT_EQ(reg("DER_TIME"), 2);
}

TEST_F(TuningTest, AValueTypedBeyondALimitBecomesThatLimit)
{
    connectTo(QStringLiteral("Nemorak NT"));
    setReg("MODE_SOURCE", 0);
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    setReg("NORM_DIG_CMD", 2600);
    setReg("PROP_GAIN", 50);
    setReg("INT_TIME", 5);
    setReg("DER_TIME", 1);
    open();
    // the command box, -10 to 110 %: code (v + 12.5) x 80
    auto *box = child<TuneCommandBox>("CommandBox");
    struct Command
    {
        const char *typed;
        int code;
    };
    // Each typed value is clamped to -10 to 110 % before it is coded. So 1000 is coded like 150,
    // as 9800, and -10, which is exactly the limit, gives 200.
    for (const Command &c : {Command{"150", 9800}, Command{"-50", 200}, Command{"55", 5400}, Command{"1000", 9800},
                             Command{"-10", 200}}) {
        SCOPED_TRACE(c.typed);
        typeInto(box, LocaleScope::shown(QString::fromLatin1(c.typed), box->locale()));
        ASSERT_TRUE(waitFor([&] { return reg("NORM_DIG_CMD") == c.code; })) << reg("NORM_DIG_CMD");
    }
    // the PID fields, left with Tab or Enter
    struct Field
    {
        const char *name;
        const char *typed;
        double shown;
    };
    // Each field clamps to its own range when it is left: gain up to 100, integral 1 to 9999,
    // derivative from 0.
    for (const Field &f : {Field{"GainField", "250", 100}, Field{"IntegralField", "12000", 9999},
                           Field{"DerivativeField", "-3", 0}, Field{"IntegralField", "0", 1}}) {
        SCOPED_TRACE(std::string(f.name) + " " + f.typed);
        auto *field = child<QAbstractSpinBox>(f.name);
        typeInto(field, LocaleScope::shown(QString::fromLatin1(f.typed), field->locale()), Qt::Key_Tab);
        // The gain field is a double spin box and the other two are integer spin boxes, so each is
        // read in its own type.
        if (auto *d = qobject_cast<QDoubleSpinBox *>(field))
            EXPECT_DOUBLE_EQ(d->value(), f.shown);
        else
            EXPECT_EQ(qobject_cast<QSpinBox *>(field)->value(), f.shown);
    }
    // The integral field also clamps when it is committed with Return.
    typeInto(child<QSpinBox>("IntegralField"), QStringLiteral("99999"), Qt::Key_Return);
    click("ApplyButton");
    // The gain field holds 100, so the band written is 100 / 100 = 1.
    EXPECT_EQ(reg("PROP_GAIN"), 1) << "gain 100 is a band of 1";
    EXPECT_EQ(reg("INT_TIME"), 9999);
    EXPECT_EQ(reg("DER_TIME"), 0);
}

TEST_F(TuningTest, ModeSourceAndCommandSource)
{
    connectTo(QStringLiteral("Nemorak II"));
    // MODE_SOURCE 1 is shown as a discrete input. The mode then comes from the device, so the Auto
    // and Manual buttons stay disabled.
    setReg("MODE_SOURCE", 1);
    setReg("MODE_BASE", 0);
    setReg("MODE_CMD_SRC", 0);
    open();
    EXPECT_EQ(child<TqnDisplayPanel>("ModeSourcePanel")->Caption(), QStringLiteral("Discrete Input"));
    EXPECT_EQ(child<TqnDisplayPanel>("ModePanel")->Caption(), QStringLiteral("Test"));
    auto *source = child<QComboBox>("SourceList");
    EXPECT_EQ(source->currentText(), QStringLiteral("Analog"));
    // With the analog command source the box is disabled, because the device does not take a
    // digital command.
    EXPECT_FALSE(child<TuneCommandBox>("CommandBox")->isEnabled());
    // Mode changes at the device are shown; the buttons stay disabled for a discrete input.
    setReg("MODE_BASE", 2);
    ASSERT_TRUE(waitFor([this] { return child<TqnDisplayPanel>("ModePanel")->Caption() == u"Auto"; }));
    EXPECT_FALSE(child<QPushButton>("AutoButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("ManualButton")->isEnabled());

    // The source list writes MODE_CMD_SRC directly. Only source 1 enables the command box.
    choose(source, 1);
    EXPECT_EQ(reg("MODE_CMD_SRC"), 1);
    EXPECT_TRUE(child<TuneCommandBox>("CommandBox")->isEnabled());
    choose(source, 2);
    EXPECT_EQ(reg("MODE_CMD_SRC"), 2);
    EXPECT_FALSE(child<TuneCommandBox>("CommandBox")->isEnabled());
}

TEST_F(TuningTest, RecorderPauseStopPanAndClear)
{
    connectTo(QStringLiteral("Nemorak 3"));
    open();
    RecorderChart *chart = screen->chart();
    ASSERT_TRUE(waitFor([chart] { return chart->sampleCount() >= 5; }, 20000));
    // Configure and Clear are disabled while the recorder runs.
    EXPECT_FALSE(child<QPushButton>("ConfigureButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("ClearButton")->isEnabled());

    click("PauseButton");
    EXPECT_EQ(screen->recorderState(), TFormTuning::RecorderState::Paused);
    EXPECT_FALSE(child<QPushButton>("ClearButton")->isEnabled());
    const double pausedMax = chart->sampleMax();
    const qsizetype before = chart->sampleCount();
    // The test waits up to 30000 ms for at least 30 samples to build up in the pause buffers.
    ASSERT_TRUE(waitFor([this] { return screen->pausedSamples() >= 30; }, 30000));
    EXPECT_EQ(chart->sampleCount(), before) << "paused samples go to the buffers, not the chart";
    // Panning while paused moves the view; Start brings back the range of the pause.
    chart->setFocus();
    // Left pans the paused view back, so the axis maximum drops below the maximum recorded when
    // the pause began.
    QTest::keyClick(chart, Qt::Key_Left);
    EXPECT_LT(chart->sampleAxis()->max(), pausedMax);
    const qsizetype buffered = screen->pausedSamples();
    // Start appends the whole buffer at once and jumps the axis past the panned view, to at least
    // the paused maximum plus the buffered count.
    click("StartButton");
    EXPECT_EQ(screen->recorderState(), TFormTuning::RecorderState::Recording);
    EXPECT_GE(chart->sampleCount(), before + buffered);
    EXPECT_GE(chart->sampleAxis()->max(), pausedMax + buffered) << "drawn at once";
    EXPECT_EQ(screen->pausedSamples(), 0);
    // The buffered samples continue the x positions without a gap.
    const auto &points = chart->points(TFormTuning::TraceCommand);
    // Every pair of neighbouring command points is exactly 1 apart in x, so the buffered samples
    // follow on with no gap or overlap.
    for (qsizetype i = 1; i < points.size(); ++i)
        ASSERT_DOUBLE_EQ(points[i].x() - points[i - 1].x(), 1.0) << i;

    click("StopButton");
    const double stoppedMin = chart->sampleAxis()->min(), stoppedMax = chart->sampleAxis()->max();
    const qsizetype kept = chart->sampleCount();
    chart->setFocus();
    // Three presses of Left pan the stopped view well back from its maximum.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(chart, Qt::Key_Left);
    EXPECT_LT(chart->sampleAxis()->max(), stoppedMax);
    // The 200 ms wait gives the recorder time to add samples if it were still running.
    QTest::qWait(200);
    EXPECT_EQ(chart->sampleCount(), kept) << "nothing is recorded while stopped";
    // After Start the view returns to the range it had when the recorder was stopped, whatever
    // panning was done in between.
    click("StartButton");
    EXPECT_DOUBLE_EQ(chart->sampleAxis()->min(), stoppedMin);
    EXPECT_DOUBLE_EQ(chart->sampleAxis()->max(), stoppedMax);

    click("StopButton");
    // Clear is enabled only while the recorder is stopped. It empties the samples and the series
    // and resets the axis to 0 to 200.
    ASSERT_TRUE(child<QPushButton>("ClearButton")->isEnabled());
    click("ClearButton");
    EXPECT_EQ(chart->sampleCount(), 0);
    EXPECT_EQ(chart->series(0)->count(), 0);
    EXPECT_DOUBLE_EQ(chart->sampleAxis()->min(), 0);
    EXPECT_DOUBLE_EQ(chart->sampleAxis()->max(), 200);
}

TEST_F(TuningTest, StoredSettingsAreAppliedAndBadOnesDoNotStopTheShow)
{
    connectTo(QStringLiteral("Nemorak NTJ"));
    // Each line tests one way of reading the file: valid indexes, a colour that cannot be read, a
    // range above the current one, and a range given the wrong way round.
    writeDeviceFile(TuneSettings::kFileName,
                    {"StepSize=3", "GainBand=1", "SetpointColor=$00FF8000", "ProcessColor=bogus", "PseudoRate=2",
                     "SetpointMin=5000", "SetpointMax=9000", "CommandMin=50", "CommandMax=20"});
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    open();
    // StepSize 3 is the list entry "10", and the box's single step follows it.
    EXPECT_EQ(child<QComboBox>("StepList")->currentText(), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(child<TuneCommandBox>("CommandBox")->singleStep(), 10);
    EXPECT_EQ(child<QComboBox>("GainBandList")->currentIndex(), 1);
    // The bytes of $00FF8000 run blue, green, red from high to low, giving red 0x00, green 0x80,
    // blue 0xFF.
    EXPECT_EQ(screen->SetpointColor(), QColor(0x00, 0x80, 0xFF));
    EXPECT_EQ(screen->ProcessColor(), QColor(0x00, 0x80, 0x00)); // unreadable: the default
    // A minimum above the current maximum is set with the wider bound first.
    EXPECT_DOUBLE_EQ(screen->SetpointMin(), 5000);
    EXPECT_DOUBLE_EQ(screen->SetpointMax(), 9000);
    // A stored range the wrong way round is not used; the rest of the show still ran.
    EXPECT_DOUBLE_EQ(screen->CommandMin(), -10);
    EXPECT_DOUBLE_EQ(screen->CommandMax(), 110);
    // The expected span of 400 equals 200 samples times 2 s, the 2000 ms draw interval.
    EXPECT_EQ(screen->PseudoUpdateRate(), 2);
    ASSERT_TRUE(waitFor([this] { return screen->drawInterval() == 2000; }));
    EXPECT_DOUBLE_EQ(screen->timeSpan(), 400);
    EXPECT_DOUBLE_EQ(screen->chart()->timeAxis()->max(), 400);
    // The time axis is drawn reversed, and the sample axis is hidden.
    EXPECT_TRUE(screen->chart()->timeAxis()->isReverse());
    EXPECT_FALSE(screen->chart()->sampleAxis()->isVisible());

    // Step size 25 chosen: the box steps by 25 and the file keeps the index.
    choose(child<QComboBox>("StepList"), 4);
    EXPECT_DOUBLE_EQ(child<TuneCommandBox>("CommandBox")->singleStep(), 25);
    EXPECT_EQ(settingsValue("StepSize"), QStringLiteral("4"));
    // Saving after the choice leaves ProcessColor as it was, with the text that could not be read.
    EXPECT_EQ(settingsValue("ProcessColor"), QStringLiteral("bogus")) << "only the indexes are saved";
}

TEST_F(TuningTest, RecorderOptionsDialog)
{
    connectTo(QStringLiteral("Nemorak 3"));
    open();
    // Configure is disabled while recording, so the recorder is stopped first.
    click("StopButton");
    click("ConfigureButton");
    TFormRecorderOptions *dialog = screen->optionsDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // A second press brings the open dialog to the front instead of creating another, so the same
    // pointer is returned.
    click("ConfigureButton"); // the open dialog comes to the front, no second one
    EXPECT_EQ(screen->optionsDialog(), dialog);

    auto *rate = dialog->findChild<QSpinBox *>(QStringLiteral("RateField"));
    ASSERT_NE(rate, nullptr);
    // Tab commits the rate before RateApply is pressed, and the screen takes the rate at once.
    typeInto(rate, QStringLiteral("3"), Qt::Key_Tab);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("RateApply")), Qt::LeftButton);
    EXPECT_EQ(screen->PseudoUpdateRate(), 3);
    dialog->pages()->setCurrentIndex(1);
    // the group titles as the groups show them (and read them to a screen reader)
    for (const auto &[name, shown] : {std::pair{"SetpointGroup", "Setpoint & Process"},
                                      std::pair{"CommandGroup", "Command & Position"}}) {
        auto *group = dialog->findChild<QGroupBox *>(QString::fromLatin1(name));
        ASSERT_NE(group, nullptr) << name;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(group);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromLatin1(shown));
        EXPECT_EQ(QKeySequence::mnemonic(group->title()), QKeySequence()) << "no letter taken as a mnemonic";
    }
    auto *cmdMin = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("CommandMinField"));
    auto *cmdMax = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("CommandMaxField"));
    typeInto(cmdMin, QStringLiteral("0"), Qt::Key_Tab);
    typeInto(cmdMax, QStringLiteral("100"), Qt::Key_Tab);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("CommandApply")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->CommandMin(), 0);
    EXPECT_DOUBLE_EQ(screen->CommandMax(), 100);
    // A minimum above the maximum is refused by the chart.
    typeInto(cmdMin, QStringLiteral("150"), Qt::Key_Tab);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("CommandApply")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->CommandMin(), 0);

    // Esc presses Close: everything shown is stored, and the dialog goes.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return screen->optionsDialog() == nullptr; }));
    EXPECT_EQ(settingsValue("PseudoRate"), QStringLiteral("3"));
    EXPECT_EQ(settingsValue("CommandMax"), QStringLiteral("100"));
    // The settings file takes the field's text even though the chart refused that value.
    EXPECT_EQ(settingsValue("CommandMin"), QStringLiteral("150")) << "the field as shown, applied or not";
    EXPECT_EQ(settingsValue("SetpointColor"), QStringLiteral("clBlack"));
}

TEST_F(TuningTest, ExportAddsTheSuffixAndANoticeDoesNotMoveTheButtons)
{
    connectTo(QStringLiteral("Nemorak NTJ"));
    // a stored range the wrong way round gives a notice at show
    writeDeviceFile(TuneSettings::kFileName, {"CommandMin=50", "CommandMax=20"});
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    open();
    auto *message = child<QLabel>("MessageLabel");
    auto *start = child<QPushButton>("StartButton");
    ASSERT_TRUE(message->isVisible());
    ASSERT_FALSE(message->text().isEmpty());
    // Pending layout work is processed before the Start button's position is measured, both with
    // the notice showing and after it has gone.
    QApplication::processEvents();
    const QPoint withNotice = start->mapTo(screen.get(), QPoint());
    // The notice is expected to hide itself within 10000 ms.
    ASSERT_TRUE(waitFor([message] { return !message->isVisible(); }, 10000)) << "the notice ends";
    QApplication::processEvents();
    EXPECT_EQ(start->mapTo(screen.get(), QPoint()), withNotice) << "the buttons stay where they are";

    // Export CSV with a bare name: the file gets ".csv"
    ASSERT_TRUE(waitFor([this] { return screen->chart()->sampleCount() > 2; }));
    QTemporaryDir dir;
    // The timer is parented to the screen, so it is deleted along with the screen. It polls
    // because the file dialog is modal and blocks the click.
    auto *timer = new QTimer(screen.get());
    timer->setInterval(20);
    const QString bare = dir.filePath(QStringLiteral("run"));
    QObject::connect(timer, &QTimer::timeout, [timer, bare] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // fileNameEdit is the object name of the name field in Qt's own file dialog. If the active
        // modal window is not that dialog, this tick does nothing.
        auto *edit = d ? d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit)
            return;
        // The timer stops before it answers, so the dialog is filled in only once.
        timer->stop();
        // the name as a whole (typed letters would open the completer, which takes Return)
        edit->setFocus();
        edit->setText(bare);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    timer->start();
    click("ExportCsvButton");
    timer->stop();
    // A bare name "run" is saved as "run.csv", and no file is written under the bare name.
    EXPECT_FALSE(QFileInfo::exists(bare));
    ASSERT_TRUE(QFileInfo::exists(bare + QStringLiteral(".csv")));
    QStringList lines;
    ASSERT_TRUE(TextFile::readLines(bare + QStringLiteral(".csv"), lines));
    // The header names the four traces after the sample column, and more than two lines means at
    // least two data rows were written.
    EXPECT_EQ(lines.value(0), QStringLiteral("Sample,Setpoint,Process,Command,Position"));
    EXPECT_GT(lines.size(), 2);
}

TEST_F(TuningTest, RefusesToCloseBeforeTheFirstNotice)
{
    connectTo(QStringLiteral("Nemorak NT"));
    // The screen is created without open, so no data has arrived yet when the first close event is
    // sent.
    screen = std::make_unique<TFormTuning>();
    QCloseEvent early;
    QCoreApplication::sendEvent(screen.get(), &early);
    // Before the first notice the close is refused. Once open has seen data, the same event is
    // accepted.
    EXPECT_FALSE(early.isAccepted());
    open();
    QCloseEvent later;
    QCoreApplication::sendEvent(screen.get(), &later);
    EXPECT_TRUE(later.isAccepted());
}
