// SPDX-License-Identifier: GPL-2.0-or-later
// The positioner tuning screen against the simulated valve, driven with clicks and keys: the
// warning page and the modes restored at the end, the size presets, edited gains, the command
// box's code and the response chart, and on the "Nemorak 3" the factory preset switch and a
// device-run automatic tuning to completion.
#include "MonitorFixture.h"

#include "foundation/widgets/TqnDisplayPanel.h"
#include "monitor/RecorderChart.h"
#include "monitor/RotarySwitch.h"
#include "monitor/TFormTunePositioner.h"
#include "monitor/TuneCommandBox.h"
#include "monitor/core/TuneSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <cmath>
#include "LocaleScope.h"

namespace {
// Fixture for the positioner tuning screen. It builds the screen on demand, finds its widgets by
// object name, drives them with simulated mouse and key input, and reads or writes the simulated
// device's registers through the base fixture.
class PositionerTest : public MonitorFixture
{
protected:
    // The screen is destroyed before the base fixture is torn down, because closing the screen
    // writes the saved modes back to the device and so needs the connection to be live.
    void TearDown() override
    {
        screen.reset();
        MonitorFixture::TearDown();
    }
    // Passing false leaves the warning page up, so a test can check that nothing is written before
    // Yes or can press No instead.
    void open(bool yes = true)
    {
        screen = std::make_unique<TFormTunePositioner>();
        screen->resize(1000, 700);
        screen->show();
        // dataSeen turns true once the screen has received data from the device. The screen is
        // only checked after that, with up to 20000 ms allowed.
        ASSERT_TRUE(waitFor([this] { return screen->dataSeen(); }, 20000)) << "no notice arrived";
        EXPECT_TRUE(screen->firstPage()->isVisible());
        if (yes) {
            click("YesButton");
            EXPECT_FALSE(screen->firstPage()->isVisible());
        }
    }
    // On a missing widget this records a failure that names the widget and returns the null
    // pointer, so the test carries on and the rest of its failures are still reported.
    template <typename T> T *child(const char *name) const
    {
        T *w = screen->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The click goes through QTest so the button's clicked signal fires just as it would for a
    // user.
    void click(const char *name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Moves a combo box to an index one arrow key at a time, so the list sends its change signals
    // exactly as it would for keyboard input. The target index must exist in the list.
    static void choose(QComboBox *list, int index)
    {
        list->setFocus();
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
    }
    /// Answers the next modal message boxes by pressing the buttons with these texts in turn.
    static void answerDialogs(QStringList buttons)
    {
        // The timer is polled because a message box runs its own modal loop, and that blocks the
        // click that opened it. It must therefore be started before that click.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, buttons]() mutable {
            // Each tick that finds no modal message box does nothing, so the timer waits until the
            // next box appears.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton *b : box->buttons()) {
                // Ampersands are stripped because Qt button texts can carry mnemonic markers, and
                // the comparison uses the visible text. Only the first expected text is matched on
                // each tick.
                if (b->text().remove(QLatin1Char('&')) == buttons.first()) {
                    buttons.removeFirst();
                    QTest::mouseClick(b, Qt::LeftButton);
                    break;
                }
            }
            // The timer removes itself once every listed button has been pressed. Until then it
            // keeps answering each new box in order.
            if (buttons.isEmpty())
                timer->deleteLater();
        });
        timer->start();
    }
    void setGains(int basic, int stat, int error)
    {
        setReg("GAIN_BASIC", basic);
        setReg("GAIN_STATIC", stat);
        setReg("GAIN_ERROR", error);
    }
    /// The label's text stands out from its background: relative luminances at least 0.4 apart.
    static bool readable(const QLabel *label)
    {
        // These are the Rec. 709 weights, applied directly to the 0 to 1 channel values. For
        // example, lime text (0, 1, 0) on black gives 0.7152, which passes the 0.4 threshold.
        const auto luminance = [](const QColor &c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
        const QPalette &p = label->palette();
        return std::abs(luminance(p.color(QPalette::WindowText)) - luminance(p.color(QPalette::Window))) >= 0.4;
    }
    // This is created by open and released in TearDown. A test resets it to close the screen,
    // which triggers the mode write-back.
    std::unique_ptr<TFormTunePositioner> screen;
};

// Runs the same test once for each device model named by the parameter.
class PositionerModelTest : public PositionerTest, public ::testing::WithParamInterface<const char *>
{
};
} // namespace

TEST_P(PositionerModelTest, PresetSizeChosenAndTheCommandStepped)
{
    // The parameter is the model name the simulated valve connects as.
    connectTo(QString::fromLatin1(GetParam()));
    // Mode 2 with command source 0 is the state the screen must put back when it closes. Gains of
    // 4000, 3000 and 15000 match the preset expected at list index 1.
    setReg("MODE_BASE", 2);
    setReg("MODE_CMD_SRC", 0);
    setGains(4000, 3000, 15000);
    open(false);
    EXPECT_EQ(reg("MODE_BASE"), 2) << "nothing is written before Yes";
    // Yes writes MODE_BASE 1 and MODE_CMD_SRC 1, which is the mode the tuning steps are run in.
    click("YesButton");
    EXPECT_EQ(reg("MODE_BASE"), 1);
    EXPECT_EQ(reg("MODE_CMD_SRC"), 1);

    auto *list = child<QComboBox>("SizeList");
    // Only the "Nemorak 3" has the factory preset group; the other model shows the size preset
    // group in its place.
    const bool n3 = QString::fromLatin1(GetParam()) == u"Nemorak 3";
    EXPECT_EQ(list->currentIndex(), 1);
    // The gains read from the device match a preset, so Apply can be pressed and editing the gains
    // is disabled.
    EXPECT_TRUE(child<QPushButton>("SizeApply")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("SizeEditGains")->isEnabled());
    EXPECT_EQ(child<QGroupBox>("N3Group")->isVisible(), n3);
    EXPECT_EQ(child<QGroupBox>("SizeGroup")->isVisible(), !n3);

    // The command box: 12.34 and Enter.
    auto *box = child<TuneCommandBox>("CommandBox");
    box->setFocus();
    // Ctrl+A selects the whole field, so the typed text replaces it instead of being appended.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // LocaleScope::shown renders the number in the box's own locale, so the decimal separator
    // matches what the box will parse.
    QTest::keyClicks(box, LocaleScope::shown(QStringLiteral("12.34"), box->locale()));
    QTest::keyClick(box, Qt::Key_Return);
    // The code is (v + 12.5) x 80, truncated: (12.34 + 12.5) x 80 = 1987.2, which gives 1987.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 1987; })) << reg("NORM_DIG_CMD");
    // Page Up from there: 22.34 %; the chart shows the position following.
    QTest::keyClick(box, Qt::Key_PageUp);
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 2787; })) << reg("NORM_DIG_CMD");
    RecorderChart *chart = screen->chart();
    // Trace 1 holds the position. The test waits up to 30000 ms for its last point to come within
    // 1.5 % of the command, while the simulated valve moves.
    ASSERT_TRUE(waitFor([chart] {
        const auto &p = chart->points(1);
        return !p.isEmpty() && std::abs(p.last().y() - 22.34) < 1.5;
    }, 30000));
    // A time axis with a maximum above 0 shows that the chart has drawn at least one refresh.
    EXPECT_GT(chart->timeAxis()->max(), 0);

    // Closing restores the modes read at show.
    screen.reset();
    EXPECT_EQ(reg("MODE_BASE"), 2);
    EXPECT_EQ(reg("MODE_CMD_SRC"), 0);
}

// Instantiates the test for both positioner models.
INSTANTIATE_TEST_SUITE_P(BothModels, PositionerModelTest, ::testing::Values("Nemorak II", "Nemorak 3"));

TEST_F(PositionerTest, CustomGainsEditedAndPresetSizesApplied)
{
    connectTo(QStringLiteral("Nemorak II"));
    // A GAIN_ERROR of 0 matches no preset, so the list shows "Custom".
    setGains(4000, 3000, 0);
    open();
    auto *list = child<QComboBox>("SizeList");
    EXPECT_EQ(list->currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(child<QPushButton>("SizeEditGains")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("SizeApply")->isEnabled());

    // The list has an entry at index 3 but no preset gains for it, so the buttons stay as they are
    // for "Custom".
    choose(list, 3); // no preset for this size
    EXPECT_TRUE(child<QPushButton>("SizeEditGains")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("SizeApply")->isEnabled());
    // Index 5 has preset gains, so Apply is enabled and Edit is disabled. Apply then writes that
    // preset's three gains.
    choose(list, 5);
    EXPECT_FALSE(child<QPushButton>("SizeEditGains")->isEnabled());
    click("SizeApply");
    EXPECT_EQ(reg("GAIN_BASIC"), 11000);
    EXPECT_EQ(reg("GAIN_STATIC"), 8000);
    EXPECT_EQ(reg("GAIN_ERROR"), 11000);

    // Edit gains one by one.
    choose(list, 14);
    click("SizeEditGains");
    EXPECT_TRUE(child<QGroupBox>("EditGroup")->isVisible());
    EXPECT_FALSE(child<QGroupBox>("SizeGroup")->isVisible());
    auto *prop = child<QSpinBox>("ProportionalGainBox");
    EXPECT_EQ(prop->value(), 11000);
    prop->setFocus();
    QTest::keyClick(prop, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(prop, QStringLiteral("7000"));
    auto *error = child<QSpinBox>("ErrorGainBox");
    error->setFocus();
    // Page Up adds the box's page step of 10, so the error gain becomes 11000 + 10 = 11010.
    QTest::keyClick(error, Qt::Key_PageUp); // page step 10
    click("EditApply");
    EXPECT_EQ(reg("GAIN_BASIC"), 7000);
    EXPECT_EQ(reg("GAIN_ERROR"), 11010);
    // After the edit the gains match no preset, so the list goes back to "Custom".
    EXPECT_EQ(list->currentText(), QStringLiteral("Custom"));
    // Finishing the edit swaps the size group back in place of the edit group.
    click("EditFinish");
    EXPECT_TRUE(child<QGroupBox>("SizeGroup")->isVisible());
}

TEST_F(PositionerTest, AValueTypedBeyondALimitBecomesThatLimit)
{
    connectTo(QStringLiteral("Nemorak II"));
    setGains(4000, 3000, 0);
    open();
    auto *box = child<TuneCommandBox>("CommandBox");
    // A value past either end is clamped to the command range of -10 to 110 %. So 150 becomes (110
    // + 12.5) x 80 = 9800, and -50 becomes (-10 + 12.5) x 80 = 200.
    for (const auto &[typed, code] : {std::pair{"150", 9800}, std::pair{"-50", 200}}) {
        SCOPED_TRACE(typed);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(typed));
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return reg("NORM_DIG_CMD") == code; })) << reg("NORM_DIG_CMD");
    }
    choose(child<QComboBox>("SizeList"), 14);
    click("SizeEditGains");
    auto *prop = child<QSpinBox>("ProportionalGainBox");
    prop->setFocus();
    QTest::keyClick(prop, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(prop, QStringLiteral("25000"));
    // Leaving the field with Tab commits the text, and the spin box clamps 25000 to its maximum of
    // 20000.
    QTest::keyClick(prop, Qt::Key_Tab);
    EXPECT_EQ(prop->value(), 20000);
    click("EditApply");
    EXPECT_EQ(reg("GAIN_BASIC"), 20000);
}

TEST_F(PositionerTest, NoClosesAndWritesTheUnchangedModesBack)
{
    connectTo(QStringLiteral("Nemorak II"));
    // These modes are read when the screen is shown and are written back when it closes, whatever
    // the device reports by then.
    setReg("MODE_BASE", 0);
    setReg("MODE_CMD_SRC", 2);
    open(false);
    // No closes the warning page without switching the modes.
    click("NoButton");
    // A device that changes its modes meanwhile is set back to what the screen read.
    setReg("MODE_BASE", 1);
    screen.reset();
    EXPECT_EQ(reg("MODE_BASE"), 0);
    EXPECT_EQ(reg("MODE_CMD_SRC"), 2);
}

TEST_F(PositionerTest, YesKeepsTheValveWhereItWas)
{
    // A valve held at 60 % by its remote command, with an old digital command of 0 % in the
    // device: switching to a digital command must not send the valve to that old value.
    connectTo(QStringLiteral("Nemorak II"));
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 2);
    setReg("remote_cmd", 60);
    // NORM_DIG_CMD 1000 is (1000 / 80) - 12.5 = 0 %, which is the stale digital command the valve
    // must not jump to.
    setReg("NORM_DIG_CMD", 1000);
    // Runs the simulated process forward so the position settles at the remote command before the
    // screen opens.
    valve().process().step(10);
    ASSERT_NEAR(reg("eng_posner"), 60, 0.01);
    open();
    // Yes writes the digital code for the present position before it switches the command source,
    // so the source change finds a matching command.
    EXPECT_EQ(reg("MODE_CMD_SRC"), 1);
    EXPECT_EQ(reg("NORM_DIG_CMD"), 5800); // (60 + 12.5) x 80
    // The 500 ms wait gives the simulated valve time to move, so a jump would show in eng_posner.
    QTest::qWait(500);
    EXPECT_NEAR(reg("eng_posner"), 60, 0.01);
    EXPECT_NEAR(child<TuneCommandBox>("CommandBox")->value(), 60, 0.01);
    // The position trace starts where the valve is, not with a spike from an unread value.
    ASSERT_FALSE(screen->chart()->points(1).isEmpty());
    EXPECT_NEAR(screen->chart()->points(1).first().y(), 60, 1);
}

TEST_F(PositionerTest, FactoryPresetSwitchAndStepSizeFromTheSettings)
{
    connectTo(QStringLiteral("Nemorak 3"));
    // The settings file is written before the screen opens, because the screen reads it only when
    // it is shown. In these colour values the bytes run blue, green, red from high to low, so
    // $00800080 is read as red 0x80, green 0, blue 0x80.
    writeDeviceFile(TuneSettings::kFileName, {"StepSize=2", "CommandColor=clLime", "PositionColor=$00800080"});
    setReg("TUNE_SW_POSITION", 0);
    setReg("AUTO_TUNE_ENABLE", 0);
    open();
    // StepSize stores a list index: index 2 is the entry "5", and the command box's single step
    // follows it.
    EXPECT_EQ(child<QComboBox>("StepList")->currentText(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(child<TuneCommandBox>("CommandBox")->singleStep(), 5);
    EXPECT_EQ(screen->chart()->traceColor(0), QColor(0, 0xFF, 0));
    EXPECT_EQ(screen->chart()->traceColor(1), QColor(0x80, 0, 0x80));
    EXPECT_EQ(child<QLabel>("AutoTuneIndicator")->text(), QStringLiteral("Auto Tune disabled"));
    // The indicator must keep a luminance gap of at least 0.4 between its text and its background
    // in both the enabled and the disabled state.
    EXPECT_TRUE(readable(child<QLabel>("AutoTuneIndicator")));

    click("FactoryPresetsButton");
    auto *sw = child<RotarySwitch>("TUNE_SW_POSITION");
    ASSERT_TRUE(child<QGroupBox>("PresetGroup")->isVisible());
    // With TUNE_SW_POSITION 0 the switch shows the letter "A".
    EXPECT_EQ(sw->letter(), QStringLiteral("A"));
    sw->dial()->setFocus();
    QTest::keyClick(sw->dial(), Qt::Key_Up); // position 5
    EXPECT_EQ(sw->letter(), QStringLiteral("B"));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(sw->dial(), Qt::Key_Down); // position 3
    // The letters are not in alphabetical order around the dial, so the test only checks the
    // letter shown after each key press.
    EXPECT_EQ(sw->letter(), QStringLiteral("H"));
    click("PresetApply");
    // Apply writes the register value that belongs to the letter "H" chosen on the dial.
    EXPECT_EQ(reg("TUNE_SW_POSITION"), 7);
    click("PresetFinish");
    EXPECT_TRUE(child<QGroupBox>("N3Group")->isVisible());
}

TEST_F(PositionerTest, AutomaticTuningRunsToCompletion)
{
    connectTo(QStringLiteral("Nemorak 3"));
    // Automatic tuning is on from the start, so applying edited gains has to ask whether to switch
    // it off.
    setReg("AUTO_TUNE_ENABLE", 1);
    setReg("TUNE_SW_POSITION", 4); // "E"
    setGains(1000, 800, 0);
    open();
    EXPECT_EQ(child<QLabel>("AutoTuneIndicator")->text(), QStringLiteral("Auto Tune enabled"));
    EXPECT_TRUE(readable(child<QLabel>("AutoTuneIndicator")));

    // Gains applied while automatic tuning is on: the user lets it be switched off.
    click("N3EditGains");
    // The answer is set up before the click that opens the modal box. Pressing OK lets the screen
    // clear AUTO_TUNE_ENABLE.
    answerDialogs({QStringLiteral("OK")});
    click("EditApply");
    EXPECT_EQ(reg("AUTO_TUNE_ENABLE"), 0);
    EXPECT_EQ(child<QLabel>("AutoTuneIndicator")->text(), QStringLiteral("Auto Tune disabled"));
    click("EditFinish");

    click("AutoTuneButton");
    auto *onOff = child<QCheckBox>("AUTO_TUNE_ENABLE");
    EXPECT_FALSE(onOff->isChecked());
    // The calculation button stays disabled until automatic tuning is switched on with the check
    // box.
    EXPECT_FALSE(child<QPushButton>("AutoCalculate")->isEnabled());
    // The multiplier switch shows the letter read from TUNE_SW_POSITION, which is 4, giving "E".
    EXPECT_EQ(child<RotarySwitch>("MultiplierSwitch")->letter(), QStringLiteral("E"));
    QTest::mouseClick(onOff, Qt::LeftButton);
    ASSERT_TRUE(child<QPushButton>("AutoCalculate")->isEnabled());

    // Cancel at the valve-movement warning: nothing starts.
    answerDialogs({QStringLiteral("Cancel")});
    click("AutoCalculate");
    // After Cancel the calibration register keeps its value of 0, so the device was never told to
    // start.
    EXPECT_FALSE(screen->autoTuneRunning());
    EXPECT_EQ(reg("calibration_reg"), 0);

    // Confirm answers the valve-movement warning, and OK answers the box that follows it.
    answerDialogs({QStringLiteral("Confirm"), QStringLiteral("OK")});
    click("AutoCalculate");
    ASSERT_TRUE(screen->autoTuneRunning());
    // Starting the tuning writes 3 to calibration_reg.
    EXPECT_EQ(reg("calibration_reg"), 3);
    // A second press while the tuning runs starts nothing new, and the running state is kept.
    click("AutoCalculate"); // refused while it runs
    EXPECT_TRUE(screen->autoTuneRunning());
    // The simulated run can take up to 60000 ms. On a timeout, the last message is printed with
    // the failure.
    ASSERT_TRUE(waitFor([this] { return screen->message() == u"Auto Tune completed..."; }, 60000)) << qPrintable(screen->message());
    EXPECT_FALSE(screen->autoTuneRunning());
    // A run that completes leaves AUTO_TUNE_ENABLE at 1, and the check box and indicator follow
    // it.
    EXPECT_EQ(reg("AUTO_TUNE_ENABLE"), 1);
    EXPECT_EQ(reg("GAIN_BASIC"), 6240); // "E": the simulated device's gains for that letter
    EXPECT_EQ(child<QLabel>("AutoTuneIndicator")->text(), QStringLiteral("Auto Tune enabled"));
    EXPECT_TRUE(onOff->isChecked());
}

// The automatic tuning is judged by the device's status, not by the answer to its start
// command: a lost answer belongs to a write the device carried out, and the screen follows the
// run to its end; a refused command is reported as not started once the status says so.
TEST_F(PositionerTest, AutomaticTuningIsJudgedByTheDevicesStatus)
{
    // Each case is one way the start command can fail, together with the final message and the
    // AUTO_TUNE_ENABLE value expected when the run ends.
    struct Case
    {
        const char *what;
        bool refused;
        const char *end;
        int enabled; // AUTO_TUNE_ENABLE afterwards
    };
    const Case cases[] = {
        {"answer lost", false, "Auto Tune completed...", 1},
        {"command refused", true, "Auto Tune did not start: the device did not take the command.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is reset first so that its close write-back happens while the old connection
        // still exists. TearDown then SetUp give each case a new simulated valve.
        screen.reset();
        TearDown();
        SetUp();
        connectTo(QStringLiteral("Nemorak 3"));
        setReg("AUTO_TUNE_ENABLE", 0);
        open();
        click("AutoTuneButton");
        QTest::mouseClick(child<QCheckBox>("AUTO_TUNE_ENABLE"), Qt::LeftButton);
        // Either the writes to calibration_reg are refused, or they are carried out with their
        // answers lost, for a count of 10.
        if (c.refused)
            valve().refuseWrites(QStringLiteral("calibration_reg"), 10);
        else
            valve().loseWriteAnswers(QStringLiteral("calibration_reg"), 10);
        answerDialogs({QStringLiteral("Confirm"), QStringLiteral("OK")});
        click("AutoCalculate");
        // When only the answer is lost, the device has still taken the command, so the screen must
        // count the run as started and must not show the end message yet.
        if (!c.refused) {
            EXPECT_EQ(reg("calibration_reg"), 3) << "the device took the command";
            EXPECT_TRUE(screen->autoTuneRunning()) << "a lost answer is no refusal";
            EXPECT_NE(screen->message(), QString::fromLatin1(c.end));
        }
        // Both cases end only through the device status: the run completes, or the status shows
        // that it never started.
        ASSERT_TRUE(waitFor([&] { return screen->message() == QString::fromLatin1(c.end); }, 60000))
            << qPrintable(screen->message());
        EXPECT_FALSE(screen->autoTuneRunning());
        EXPECT_EQ(reg("AUTO_TUNE_ENABLE"), c.enabled);
        EXPECT_EQ(child<QLabel>("AutoTuneIndicator")->text(),
                  c.enabled ? QStringLiteral("Auto Tune enabled") : QStringLiteral("Auto Tune disabled"));
        // Both counts are set back to 0 so that nothing carries over into the next case or into
        // the final teardown.
        valve().loseWriteAnswers(QStringLiteral("calibration_reg"), 0);
        valve().refuseWrites(QStringLiteral("calibration_reg"), 0);
    }
}
