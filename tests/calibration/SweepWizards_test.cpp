// SPDX-License-Identifier: GPL-2.0-or-later
// The sweeps the configurator drives (actuator and position sensor) and the mechanical
// positioner against the simulated valve: drive order by air action, settling, the constants
// written and read back, abort, sensor failure, page documents, and the mode restored.
#include "CalibrationFixture.h"

#include "calibration/TCalDocumentView.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/TFormCalMechPosnr.h"
#include "calibration/TFormCalPosnSens.h"
#include "calibration/TFormSP1ActCal.h"
#include "calibration/TSupplyPressureField.h"
#include "simulator/SimDevice.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include "LocaleScope.h"

namespace {
// A short settle time, set on each sweep's watch before Start, so each end of a sweep settles
// quickly.
constexpr int kShortSettleMs = 300;
// The longest wait allowed for a whole sweep to report its result.
constexpr int kSweepTimeoutMs = 90000;

class SweepTest : public CalibrationFixture
{
protected:
    ValveModel &valve() { return sim()->process(); }
    // The plain text of a page document, used for content checks.
    QString pageText(TCalDocumentView *view) const { return view->toPlainText(); }
};
} // namespace

TEST_F(SweepTest, ActuatorSweepWritesZeroMaximumAndSpanOfBothPorts)
{
    struct Case
    {
        const char *model;
        const char *form;
    };
    // The two models use the same wizard type under different object names.
    for (const Case &c : {Case{"Nemorak NTJ", "FormSP1ActCal"}, Case{"Nemorak NT", "FormNTActCal"}}) {
        SCOPED_TRACE(c.model);
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        choose(0);
        auto *w = wizard<TFormSP1ActCal>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.form));
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 0) << "Test mode while the wizard is open";
        // The wizard sits at step 8 both before and after the sweep.
        EXPECT_EQ(w->step(), 8);
        w->settleWatch().setSettleMs(kShortSettleMs);
        click(w->startButton());
        EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibrating"));
        // The screen is locked out while the sweep runs and released when it completes.
        EXPECT_TRUE(screen->lockedOut());
        ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration Completed"); },
                            kSweepTimeoutMs));
        EXPECT_EQ(w->step(), 8);
        EXPECT_FALSE(screen->lockedOut());
        EXPECT_TRUE(host->featureBar->isEnabled());

        const double supply = simNumber(QStringLiteral("SUPPLY_PRESS"));
        // The sweep leaves the supply pressure near 60.
        EXPECT_NEAR(supply, 60.0, 0.01);
        // closed: top port vented, bottom at supply; open: the reverse
        EXPECT_NEAR(simNumber(QStringLiteral("ZERO_Ptop")), valve().portCount(true, 0), 3);
        // portCount(true, supply) is the model's top-port count at supply pressure, and each end
        // capture must be within 3 counts of it.
        EXPECT_NEAR(simNumber(QStringLiteral("MAX_Ptop")), valve().portCount(true, supply), 3);
        EXPECT_NEAR(simNumber(QStringLiteral("ZERO_Pbot")), valve().portCount(false, 0), 3);
        EXPECT_NEAR(simNumber(QStringLiteral("MAX_Pbot")), valve().portCount(false, supply), 3);
        // SPAN = supply / (MAX − ZERO), compared in float.
        EXPECT_FLOAT_EQ(simNumber(QStringLiteral("SPAN_Ptop")),
                        static_cast<float>(supply / (simNumber(QStringLiteral("MAX_Ptop")) - simNumber(QStringLiteral("ZERO_Ptop")))));
        EXPECT_FLOAT_EQ(simNumber(QStringLiteral("SPAN_Pbot")),
                        static_cast<float>(supply / (simNumber(QStringLiteral("MAX_Pbot")) - simNumber(QStringLiteral("ZERO_Pbot")))));
        // The sweep leaves the drive at the model's full count: 65535 on one model, 4095 on the
        // other.
        EXPECT_EQ(simNumber(QStringLiteral("dac_chan1")), QString::fromLatin1(c.model) == QStringLiteral("Nemorak NT") ? 65535 : 4095);
        // The device's calibrated readings are the pressures at the ports: at the open end ...
        auto readsThePorts = [this] {
            return waitFor([this] {
                return std::abs(simNumber(QStringLiteral("Ptop_user")) - valve().portPressure(true)) < 0.5
                       && std::abs(simNumber(QStringLiteral("Pbot_user")) - valve().portPressure(false)) < 0.5;
            });
        };
        EXPECT_TRUE(readsThePorts()) << simNumber(QStringLiteral("Ptop_user")) << " psig read, "
                                     << valve().portPressure(true) << " psig at the top port";

        // Closing the form puts the base mode back to 1.
        host->setCalibrationForm(QString());
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1) << "the mode is restored when the wizard goes";
        // ... and in between, where the manual command takes the valve
        setSimNumber(QStringLiteral("MODE_CMD_SRC"), 1);
        setSimNumber(QStringLiteral("NORM_DIG_CMD"), 5000); // 50 %
        // Each poll moves the process on with bus->advance, because no wizard is polling any more.
        ASSERT_TRUE(waitFor([this] {
            bus->advance();
            return std::abs(valve().position() - 50) < 0.5;
        }));
        bus->advance();
        // At 50 % the top port sits near half the supply, within 1.
        EXPECT_NEAR(valve().portPressure(true), supply / 2, 1);
        EXPECT_NEAR(simNumber(QStringLiteral("Ptop_user")), valve().portPressure(true), 0.5);
        EXPECT_NEAR(simNumber(QStringLiteral("Pbot_user")), valve().portPressure(false), 0.5);
    }
}

TEST_F(SweepTest, ActuatorSweepReportsAPortThatDoesNotMoveAndWritesNothing)
{
    // the valve is stuck where it stands: closed, the top port never reaches supply pressure;
    // open, the bottom port never does
    struct Case
    {
        int command; // digital position command code: 1000 closed, 9000 open
        const char *message;
    };
    for (const Case &c : {Case{1000, "Actuator top sensor malfunctioned"}, Case{9000, "Actuator bottom sensor malfunctioned"}}) {
        SCOPED_TRACE(c.message);
        TearDown();
        SetUp();
        connectAndShow(QStringLiteral("Nemorak NTJ"));
        setSimNumber(QStringLiteral("MODE_CMD_SRC"), 1);
        setSimNumber(QStringLiteral("NORM_DIG_CMD"), c.command);
        // The position where the commanded valve comes to rest.
        const double end = c.command == 1000 ? 0.0 : 100.0;
        // nothing polls the valve while no wizard is open: its process time is moved on here
        ASSERT_TRUE(waitFor([&] {
            bus->advance();
            return std::abs(valve().position() - end) < 0.5;
        }));
        valve().setDriveOverride(end); // the valve is stuck: the drive moves nothing
        choose(0);
        auto *w = wizard<TFormSP1ActCal>();
        ASSERT_NE(w, nullptr);
        w->settleWatch().setSettleMs(kShortSettleMs);
        // Both constants are read before Start, to show that the failed sweep writes nothing.
        const double zeroTop = simNumber(QStringLiteral("ZERO_Ptop"));
        const double maxBottom = simNumber(QStringLiteral("MAX_Pbot"));
        click(w->startButton());
        ASSERT_TRUE(waitFor([w, &c] { return w->messageLine()->text() == QString::fromLatin1(c.message); },
                            kSweepTimeoutMs));
        // After the failure the wizard returns to step 8 with Start enabled again.
        ASSERT_TRUE(waitFor([w] { return w->step() == 8; }));
        EXPECT_FALSE(screen->lockedOut());
        EXPECT_TRUE(w->startButton()->isEnabled());
        EXPECT_EQ(simNumber(QStringLiteral("ZERO_Ptop")), zeroTop);
        EXPECT_EQ(simNumber(QStringLiteral("MAX_Pbot")), maxBottom);
    }
}

TEST_F(SweepTest, PositionSweepDrivesTheClosedEndFirstAndWritesTheCalibration)
{
    struct Case
    {
        const char *model;
        int airAction;
        int firstDrive, secondDrive;
    };
    // The first drive is the closed end: for air-to-close it is the high count, 3420; for
    // air-to-open it is the low count, 10922. The second drive is the open end, where the sweep
    // leaves the drive.
    for (const Case &c : {Case{"Nemorak NTJ", 1, 3420, 690}, Case{"Nemorak NT", 0, 10922, 54612}}) {
        SCOPED_TRACE(c.model);
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        setSimNumber(QStringLiteral("MODE_AIR"), c.airAction);
        choose(8);
        auto *w = wizard<TFormCalPosnSens>();
        ASSERT_NE(w, nullptr);
        w->settleWatch().setSettleMs(kShortSettleMs);
        EXPECT_TRUE(pageText(w->pageText()).contains(QStringLiteral("Position Sensor Calibration")));
        // Page 1 has no Back and no A/D panel.
        EXPECT_FALSE(w->backButton()->isEnabled());
        EXPECT_FALSE(w->adPanel()->isVisible());

        click(w->nextButton()); // page 1 -> air action
        EXPECT_EQ(w->step(), 2);
        EXPECT_TRUE(w->airPanel()->isVisible());
        const bool atc = c.airAction == 1;
        EXPECT_EQ(w->airActionText()->text(), atc ? QStringLiteral("Air-to-Close") : QStringLiteral("Air-to-Open"));
        EXPECT_EQ(w->pageText()->documentName(), atc ? QStringLiteral("SP1PosnSensATC.rtf") : QStringLiteral("SP1PosnSensATO.rtf"));
        // The drive stays at 0 until the sweep starts.
        EXPECT_EQ(simNumber(QStringLiteral("dac_chan1")), 0);

        click(w->nextButton()); // -> stroke length
        EXPECT_TRUE(w->strokePanel()->isVisible());
        EXPECT_FALSE(w->airPanel()->isVisible());
        // Focus and select-all make the typed text replace the stroke value.
        w->strokeField()->setFocus();
        w->strokeField()->selectAll();
        QTest::keyClicks(w->strokeField(), LocaleScope::shown(QStringLiteral("3.5")));
        click(w->nextButton()); // -> calibrate
        EXPECT_EQ(w->step(), 4);
        EXPECT_TRUE(w->abortButton()->isVisible());
        EXPECT_FALSE(w->strokePanel()->isVisible());

        // Waits for step 5 or 6, so the first end's drive has been set.
        ASSERT_TRUE(waitFor([w] { return w->step() == 5 || w->step() == 6; }));
        EXPECT_EQ(simNumber(QStringLiteral("dac_chan1")), c.firstDrive) << "the closed end first";
        EXPECT_TRUE(screen->lockedOut());
        EXPECT_FALSE(w->nextButton()->isEnabled());
        EXPECT_FALSE(w->backButton()->isEnabled());
        ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration Completed"); },
                            kSweepTimeoutMs));
        // After completion the wizard returns to step 1 and hides Abort.
        ASSERT_TRUE(waitFor([w] { return w->step() == 1; }));
        EXPECT_FALSE(screen->lockedOut());
        EXPECT_TRUE(w->nextButton()->isEnabled());
        EXPECT_FALSE(w->abortButton()->isVisible());
        EXPECT_EQ(simNumber(QStringLiteral("dac_chan1")), c.secondDrive);

        const double span = simNumber(QStringLiteral("SPAN_posn"));
        const double zero = simNumber(QStringLiteral("ZERO_posn"));
        const double max = simNumber(QStringLiteral("MAX_posn"));
        // The distance from the model's count at 0 % or 100 %, times the span, is in percent and
        // must stay under half a percent.
        EXPECT_LT(std::abs(zero - valve().positionCount(0)) * std::abs(span), 0.5) << "zero taken closed";
        EXPECT_LT(std::abs(max - valve().positionCount(100)) * std::abs(span), 0.5) << "maximum taken open";
        // SPAN = 100 / (MAX − ZERO).
        EXPECT_FLOAT_EQ(span, static_cast<float>(100.0 / (max - zero)));
        EXPECT_FLOAT_EQ(simNumber(QStringLiteral("MECH_STROKE")), 3.5f) << "the edited stroke length is written";
        // the new constants show in the device's position
        EXPECT_TRUE(waitFor([this] { return std::abs(simNumber(QStringLiteral("eng_posn")) - valve().position()) < 1.0; }));
    }
}

TEST_F(SweepTest, PositionSweepAbortWritesNothingAndAStuckValveIsASensorFailure)
{
    connectAndShow(QStringLiteral("Nemorak NTJ"));
    choose(8);
    auto *w = wizard<TFormCalPosnSens>();
    ASSERT_NE(w, nullptr);
    // A 60 s settle time keeps the sweep waiting at step 5 until Abort.
    w->settleWatch().setSettleMs(60000); // never settles by itself
    const double zero = simNumber(QStringLiteral("ZERO_posn"));
    // Three Next clicks from step 1 pass the air and stroke pages and start the sweep.
    for (int i = 0; i < 3; ++i)
        click(w->nextButton());
    ASSERT_TRUE(waitFor([w] { return w->step() == 5; }));
    click(w->abortButton());
    // Abort ends with the same completion message, but ZERO_posn stays unchanged.
    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration Completed"); }));
    ASSERT_TRUE(waitFor([w] { return w->step() == 1; }));
    EXPECT_FALSE(screen->lockedOut());
    EXPECT_EQ(simNumber(QStringLiteral("ZERO_posn")), zero);

    // the valve does not follow the drive: both ends read alike
    valve().setDriveOverride(valve().position());
    // The short settle time again, so the failing sweep finishes quickly.
    w->settleWatch().setSettleMs(kShortSettleMs);
    for (int i = 0; i < 3; ++i)
        click(w->nextButton());
    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Position sensor malfunctioned"); },
                        kSweepTimeoutMs));
    ASSERT_TRUE(waitFor([w] { return w->step() == 1; }));
    EXPECT_FALSE(screen->lockedOut());
    // After a sensor failure, Next and Back both stay disabled.
    EXPECT_FALSE(w->nextButton()->isEnabled());
    EXPECT_FALSE(w->backButton()->isEnabled());
    EXPECT_EQ(simNumber(QStringLiteral("ZERO_posn")), zero);
}

TEST_F(SweepTest, PositionPagesGoBackAndAMissingDocumentStopsTheButton)
{
    connectAndShow(QStringLiteral("Nemorak NTJ"));
    // The document is removed before the wizard opens, so the stroke-length page cannot open.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Bin/Documents/SP1PosnSensStrokeLen.rtf"))));
    choose(8);
    auto *w = wizard<TFormCalPosnSens>();
    ASSERT_NE(w, nullptr);
    click(w->nextButton());
    EXPECT_EQ(w->step(), 2);
    // The air-action button switches to air-to-close and writes MODE_AIR 1 at once.
    click(w->airActionButton());
    EXPECT_EQ(w->airActionText()->text(), QStringLiteral("Air-to-Close"));
    EXPECT_EQ(simNumber(QStringLiteral("MODE_AIR")), 1);
    click(w->nextButton());
    EXPECT_EQ(w->step(), 2) << "the page stays when its document is missing";
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Cannot open the document \"SP1PosnSensStrokeLen.rtf\"."));
    // Back from step 2 shows the intro document again, with Back disabled.
    click(w->backButton());
    EXPECT_EQ(w->step(), 1);
    EXPECT_FALSE(w->backButton()->isEnabled());
    EXPECT_FALSE(w->adPanel()->isVisible());
    EXPECT_EQ(w->pageText()->documentName(), QStringLiteral("SP1PosnSensCalIntro.rtf"));
}

TEST_F(SweepTest, MechanicalPositionerDrivesBothEndsAndRestoresTheMode)
{
    struct Case
    {
        const char *model;
        int airAction;
        int closeValue, openValue;
        const char *procedure;
    };
    // The close and open drives swap with the air action: the air-to-close case closes at the high
    // count.
    for (const Case &c : {Case{"Nemorak NTJ", 0, 690, 3420, "SP1CalMechPosnATOProc.rtf"},
                          Case{"Nemorak NT", 1, 54612, 10922, "SP1CalMechPosnATCProc.rtf"}}) {
        SCOPED_TRACE(c.model);
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        setSimNumber(QStringLiteral("MODE_AIR"), c.airAction);
        choose(11);
        auto *w = wizard<TFormCalMechPosnr>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pageText()->documentName(), QStringLiteral("SP1CalMechPosnIntro.rtf"));
        // Both end buttons are disabled on the intro page.
        EXPECT_FALSE(w->closeButton()->isEnabled());
        EXPECT_FALSE(w->openButton()->isEnabled());
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 0);
        click(w->nextButton());
        EXPECT_EQ(w->pageText()->documentName(), QString::fromLatin1(c.procedure));
        // Next stays disabled on the procedure page.
        EXPECT_FALSE(w->nextButton()->isEnabled());
        click(w->closeButton());
        EXPECT_EQ(simNumber(QStringLiteral("dac_chan1")), c.closeValue);
        // Close disables itself and enables Open, so the ends are driven in that order.
        EXPECT_FALSE(w->closeButton()->isEnabled());
        EXPECT_TRUE(w->openButton()->isEnabled());
        click(w->openButton());
        EXPECT_EQ(simNumber(QStringLiteral("dac_chan1")), c.openValue);
        choose(7); // another entry frees the wizard
        EXPECT_EQ(simNumber(QStringLiteral("MODE_BASE")), 1);
    }
}
