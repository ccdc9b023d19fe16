// SPDX-License-Identifier: GPL-2.0-or-later
// The calibration screen: its list by model, the confirmation, the chooser, the health poller
// and kernel rest while it exists, and its close rules.
#include "CalibrationFixture.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TFormActCal.h"
#include "calibration/TFormMoveWarning.h"
#include "calibration/core/HealthPollerPause.h"
#include "foundation/SystemEvents.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "device/TqnWord.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {
class CalibrationScreenTest : public CalibrationFixture
{
protected:
    QStringList entriesShownFor(int tag) const
    {
        // A tag with no button, or with a hidden one, adds nothing to the list.
        QPushButton *b = screen->entryButton(tag);
        return b && !b->isHidden() ? QStringList{b->text()} : QStringList{};
    }
    QStringList shownEntries() const
    {
        QStringList out;
        // Tags 0 to 12 cover the whole list. The texts are sorted, so the expected lists need not
        // follow the on-screen order.
        for (int tag = 0; tag <= 12; ++tag)
            out << entriesShownFor(tag);
        out.sort();
        return out;
    }
};

struct ModelCase
{
    const char *model;
    QStringList shown;
    const char *actuator;
    // An empty string marks a model with no position-sensor entry, and the test checks its first
    // character to skip that part.
    const char *position; // empty: no entry
};
} // namespace

TEST_F(CalibrationScreenTest, ListFollowsTheModelAndOpensItsWizards)
{
    const QList<ModelCase> cases = {
        {"Nemorak 3",
         {"Actuator", "Analog Input #1", "Analog Input #2", "Analog Output #1", "Analog Output #2",
          "Process Transducers", "Quick Calibration", "Stroke", "Thermocouple"},
         "FormActCal", ""},
        {"Nemorak NT",
         {"Actuator", "Analog Input #1", "Analog Input #2", "Analog Output", "Mechanical Positioner",
          "Position Sensor", "Positioner Command", "Process Transducers", "Thermocouple"},
         "FormNTActCal", "FormNTCalPosnSens"},
        {"Nemorak NTJ",
         {"Actuator", "Analog Input #1", "Analog Input #2", "Analog Output", "Mechanical Positioner",
          "Position Sensor", "Positioner Command", "Process Transducers", "Thermocouple"},
         "FormSP1ActCal", "FormCalPosnSens"},
    };
    for (const ModelCase &c : cases) {
        SCOPED_TRACE(c.model);
        TearDown();
        // Each model gets a fresh bus and screen through TearDown and SetUp.
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        QStringList expected = c.shown;
        expected.sort();
        EXPECT_EQ(shownEntries(), expected);
        EXPECT_TRUE(screen->standardGroup()->isVisible());
        EXPECT_FALSE(screen->advancedGroup()->isVisible());

        choose(0);
        ASSERT_TRUE(screen->wizard());
        // The name the screen sets on the host window and the wizard's object name must both be
        // the model's actuator form.
        EXPECT_EQ(host->CalibrationForm(), QString::fromLatin1(c.actuator));
        EXPECT_EQ(screen->wizard()->objectName(), QString::fromLatin1(c.actuator));
        if (*c.position) {
            choose(8);
            EXPECT_EQ(screen->wizard()->objectName(), QString::fromLatin1(c.position));
            choose(9); // advanced group: the I/P drive wizard of the model
            // Only Nemorak NT uses its own I/P form name; the other models with a position entry
            // share FormCalSP1IP.
            const QString ip = QString::fromLatin1(c.model) == QStringLiteral("Nemorak NT") ? QStringLiteral("FormNTCalSP1IP")
                                                                                            : QStringLiteral("FormCalSP1IP");
            EXPECT_EQ(host->CalibrationForm(), ip);
            EXPECT_EQ(screen->wizard()->objectName(), ip);
        }
    }
}

TEST_F(CalibrationScreenTest, CancelledConfirmationKeepsTheWizardAndTheEntryDisabled)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    choose(0);
    QPointer<QWidget> actuator = screen->wizard();
    ASSERT_TRUE(actuator);

    // The confirmation is cancelled, so no wizard change may happen.
    choose(6, false); // Stroke, cancelled
    EXPECT_EQ(screen->wizard(), actuator.data()) << "the displayed wizard stays";
    EXPECT_FALSE(screen->entryButton(6)->isEnabled()) << "the clicked entry stays disabled";
    EXPECT_TRUE(screen->entryButton(0)->isEnabled()) << "the entry chosen before is enabled again";

    choose(1); // no confirmation
    EXPECT_TRUE(screen->entryButton(6)->isEnabled());
    EXPECT_FALSE(screen->entryButton(1)->isEnabled());
    EXPECT_EQ(host->CalibrationForm(), QStringLiteral("FormCalAI"));
    // Entry 1 also sets the screen's ACalType to 1.
    EXPECT_EQ(screen->ACalType(), 1);
    EXPECT_FALSE(actuator) << "the next wizard replaced the actuator wizard";
}

TEST_F(CalibrationScreenTest, SwitchingToAdvancedKeepsTheListWidth)
{
    // A narrower list would move the wizard beside it sideways at every switch.
    connectAndShow(QStringLiteral("Nemorak 3"));
    const int standardWidth = screen->standardGroup()->width();
    click(screen->findChild<QPushButton *>(QStringLiteral("SwitchToAdvanced")));
    ASSERT_TRUE(screen->advancedGroup()->isVisible());
    // Events are processed so the layout settles before the advanced list's width is compared.
    QApplication::processEvents();
    EXPECT_EQ(screen->advancedGroup()->width(), standardWidth);
}

TEST_F(CalibrationScreenTest, ConfirmationTextsAndEscape)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    bool checked = false;
    // The check runs from the event loop of the modal dialog, because the click below blocks until
    // the dialog closes. An assertion in the lambda returns only from the lambda; `checked` shows
    // that it ran at all.
    QTimer::singleShot(0, [&checked] {
        auto *dialog = qobject_cast<TFormMoveWarning *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("WARNING!"));
        EXPECT_EQ(dialog->heading()->text(), QStringLiteral("VALVE MOVEMENT"));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("WarningText"))->text(),
                  QStringLiteral("Valve will open and close!  This might adversely affect the process or cause injury "
                                 "to personnel.\n\nConfirm that appropriate safety precautions have been taken."));
        EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("ConfirmButton"))->isDefault());
        checked = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    click(screen->entryButton(12));
    EXPECT_TRUE(checked);
    EXPECT_EQ(screen->wizard(), nullptr) << "Esc cancels";
    EXPECT_TRUE(host->CalibrationForm().isEmpty());
}

TEST_F(CalibrationScreenTest, TransducerChooserPostsItsChoiceAndAsksFirst)
{
    connectAndShow(QStringLiteral("Nemorak NT"));
    choose(5);
    ASSERT_TRUE(screen->wizard());
    EXPECT_EQ(screen->wizard()->objectName(), QStringLiteral("FormSelectCal"));
    // The answer is armed before the click, so the confirmation the chooser raises is answered as
    // soon as it appears.
    answerConfirmation(true);
    click(screen->wizard()->findChild<QPushButton *>(QStringLiteral("ChooseP2")));
    // The choice reaches the host window through a posted message, so the test waits for it.
    ASSERT_TRUE(waitFor([this] { return host->CalibrationForm() == QStringLiteral("FormCalP2Press"); }));

    choose(1); // the chooser's entry is the current one (disabled) until another is chosen
    choose(5);
    answerConfirmation(false);
    click(screen->wizard()->findChild<QPushButton *>(QStringLiteral("ChooseBoth")));
    // The short wait lets any posted choice arrive before checking that the cancelled one changed
    // nothing.
    QTest::qWait(50);
    EXPECT_EQ(screen->wizard()->objectName(), QStringLiteral("FormSelectCal")) << "cancel keeps the chooser";
}

TEST_F(CalibrationScreenTest, PausesHealthPollingAndRestsTenMillisecondsWhileItExists)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    EXPECT_TRUE(host->posted.contains(SystemEvent::DeviceScreenReady)) << "posted at creation";
    EXPECT_EQ(Kernal->RestPeriod(), 10);
    ASSERT_TRUE(HealthReader);
    EXPECT_TRUE(HealthPollerPause::paused());
    // the reader's registers are not read while paused
    setSimNumber(QStringLiteral("ALARM_MASK"), 77);
    const quint64 cycles = Kernal->cycleCount();
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() > cycles + 5; }));
    EXPECT_NE(HealthReader->alarmMask(), 77);

    // Deleting the screen lifts the pause. The queue is then restarted so the reader polls again
    // and picks up 77.
    delete screen;
    screen = nullptr;
    EXPECT_FALSE(HealthPollerPause::paused());
    Kernal->StartQueue();
    EXPECT_TRUE(waitFor([] { return HealthReader->alarmMask() == 77; })) << "polled again after the screen closed";
}

TEST_F(CalibrationScreenTest, CloseCommandAsksTheWizardAndEmptyNameOnlyFrees)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    click(screen->findChild<QPushButton *>(QStringLiteral("CloseButton")));
    ASSERT_TRUE(waitFor([this] { return host->posted.contains(SystemEvent::CloseDeviceScreen); }))
        << "no wizard: the screen asks the main window to close it";

    choose(0);
    ASSERT_TRUE(screen->wizard()) << qPrintable(host->CalibrationForm());
    // An empty form name only frees the wizard; the screen stays and can then close.
    host->setCalibrationForm(QString());
    EXPECT_EQ(screen->wizard(), nullptr);
    EXPECT_TRUE(screen->canClose());
}
