// SPDX-License-Identifier: GPL-2.0-or-later
// The calibrations the device runs itself (actuator, quick, stroke) against the simulated
// valve: command and status on "calibration_reg", the lock-out and the close refusal during a
// run, abort, and what the device changed afterwards.
#include "CalibrationFixture.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/TFormActCal.h"
#include "calibration/TFormQuickCal.h"
#include "calibration/TFormStrokeCal.h"
#include "calibration/TSupplyPressureField.h"
#include "calibration/core/TqnPressConverter.h"
#include "device/TqnDeviceDef.h"
#include "foundation/SystemEvents.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "simulator/SimDevice.h"

#include <QDate>

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include "LocaleScope.h"

namespace {
class DeviceRunTest : public CalibrationFixture
{
protected:
    // Locked means all four at once: the screen's own flag, its list, the host's feature bar and
    // its menu bar. This helper and releasedEverywhere are both false for a half-locked state.
    bool lockedEverywhere() const
    {
        return screen->lockedOut() && !screen->standardGroup()->isEnabled() && !host->featureBar->isEnabled()
               && !host->menuBar()->isEnabled();
    }
    bool releasedEverywhere() const
    {
        return !screen->lockedOut() && screen->standardGroup()->isEnabled() && host->featureBar->isEnabled()
               && host->menuBar()->isEnabled();
    }
    // The text is selected and replaced with the value in the editor's locale format. Tab moves
    // focus away, so the spin box commits the value.
    static void typeValue(QDoubleSpinBox *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, LocaleScope::shown(text, box->locale()));
        QTest::keyClick(box, Qt::Key_Tab);
    }
};
} // namespace

TEST_F(DeviceRunTest, ActuatorCalibrationRunsLocksAndCompletes)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    setSimNumber(QStringLiteral("ZERO_Ptop"), 700); // off, so the device's new constants show
    choose(0);
    auto *w = wizard<TFormActCal>();
    ASSERT_NE(w, nullptr);
    // Before the run the date label shows the date the simulated device holds.
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("ACT_CAL_DATE"))->text(), QStringLiteral("1/15/24"));
    EXPECT_EQ(w->supplyField()->unitLabel()->text(), QStringLiteral("psig"));
    EXPECT_DOUBLE_EQ(w->supplyField()->editor()->value(), 60.0);
    EXPECT_FALSE(w->abortButton()->isEnabled());
    // The typed 80 psig is written to SUPPLY_PRESS when Start is pressed.
    typeValue(w->supplyField()->editor(), QStringLiteral("80"));

    click(w->startButton());
    EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibrating..."));
    EXPECT_FALSE(w->messageLine()->blinking());
    EXPECT_FALSE(w->startButton()->isEnabled());
    EXPECT_TRUE(w->abortButton()->isEnabled());
    EXPECT_TRUE(lockedEverywhere());
    EXPECT_FLOAT_EQ(simNumber(QStringLiteral("SUPPLY_PRESS")), 80.0f);
    // The actuator run is command 1 on the device; the stroke run is 2 and the quick run 4 in the
    // tests below.
    ASSERT_TRUE(waitFor([this] { return sim()->calibrationRunning() == 1; })) << "command 1 reached the device";

    // closing is refused while the device runs the calibration
    EXPECT_FALSE(screen->canClose());
    // A refused close also puts the press-abort text on the message line and makes it blink.
    EXPECT_EQ(w->messageLine()->text(), TCalibrationWizard::kPressAbort);
    EXPECT_TRUE(w->messageLine()->blinking());
    QCloseEvent close;
    QCoreApplication::sendEvent(screen, &close);
    EXPECT_FALSE(close.isAccepted()) << "the main window's close check is refused too";
    // The record is cleared so that only a message posted by the close button can count. The wait
    // gives such a message time to arrive.
    host->posted.clear();
    click(screen->findChild<QPushButton *>(QStringLiteral("CloseButton")));
    QTest::qWait(30);
    EXPECT_FALSE(host->posted.contains(SystemEvent::CloseDeviceScreen));

    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration completed"); }, 20000));
    EXPECT_TRUE(w->messageLine()->blinking());
    EXPECT_TRUE(releasedEverywhere());
    EXPECT_TRUE(w->startButton()->isEnabled());
    EXPECT_FALSE(w->abortButton()->isEnabled());
    EXPECT_TRUE(screen->canClose());
    EXPECT_NE(simNumber(QStringLiteral("ZERO_Ptop")), 700) << "the device wrote its new constants";
    // When the run completes, the device writes today's date in M/d/yy form.
    EXPECT_EQ(simText(QStringLiteral("ACT_CAL_DATE")).trimmed(),
              QDate::currentDate().toString(QStringLiteral("M/d/yy")));
}

TEST_F(DeviceRunTest, SupplyPressureIsEnteredInTheActuatorUnitAndWrittenInPsig)
{
    connectAndShow(QStringLiteral("Nemorak II"));
    setSimNumber(QStringLiteral("UNIT_Pact"), 42); // kPa gauge
    choose(0);
    auto *w = wizard<TFormActCal>();
    ASSERT_NE(w, nullptr);
    QDoubleSpinBox *field = w->supplyField()->editor();
    // The expected values come from the same converter the field uses. It is set to unit 42 and to
    // the device's atmosphere of 14.696 psi.
    TqnPressConverter kPa; // psig -> kPa g with the atmosphere of the device
    kPa.UnitOut = 42;
    kPa.SetAtmosphere(14.696f);
    auto toKPa = [&kPa](float psig) {
        kPa.Convert(psig);
        return double(kPa.Result);
    };
    EXPECT_EQ(w->supplyField()->unitLabel()->text(), TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), 42, QString()));
    EXPECT_NEAR(field->value(), toKPa(60), 0.01);
    // The range minimum stays as stored, unconverted, while the maximum is converted from 150
    // psig.
    EXPECT_DOUBLE_EQ(field->minimum(), 5.0) << "the range minimum as stored";
    EXPECT_NEAR(field->maximum(), toKPa(150), 0.01) << "the range maximum converted";
    EXPECT_EQ(field->decimals(), 2);
    // The kPa equivalent of 50 psig is typed, and the device must receive about 50 psig back.
    typeValue(field, QString::number(toKPa(50), 'f', 2));
    click(w->startButton());
    EXPECT_NEAR(simNumber(QStringLiteral("SUPPLY_PRESS")), 50.0, 0.01);
    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration completed"); }, 20000));
}

TEST_F(DeviceRunTest, AbortedRunReadsAsAbortedAndAnyOtherStatusKeepsTheLock)
{
    connectAndShow(QStringLiteral("Nemorak II"));
    sim()->setFastCalibration(false); // minutes: the run stays under way
    choose(0);
    auto *w = wizard<TFormActCal>();
    ASSERT_NE(w, nullptr);
    click(w->startButton());
    ASSERT_TRUE(waitFor([this] { return sim()->calibrationRunning() == 1; }));
    // the device reports a status that is neither 0 nor 65535: still running
    setSimNumber(QStringLiteral("calibration_reg"), 7);
    const quint64 cycles = Kernal->cycleCount();
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() > cycles + 10; }));
    EXPECT_TRUE(lockedEverywhere());
    EXPECT_FALSE(screen->canClose());

    click(w->abortButton());
    // The abort only requests the stop. The lock lasts until the device sets calibration_reg to
    // 65535, which then reads as aborted.
    EXPECT_TRUE(lockedEverywhere()) << "locked until the device reports the abort";
    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration aborted"); }));
    EXPECT_EQ(simNumber(QStringLiteral("calibration_reg")), 65535);
    EXPECT_EQ(sim()->calibrationRunning(), 0);
    EXPECT_TRUE(releasedEverywhere());
}

TEST_F(DeviceRunTest, QuickCalibrationAbortsWithZeroAndIsReportedAborted)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    sim()->setFastCalibration(false);
    choose(12);
    auto *w = wizard<TFormQuickCal>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("POSN_CAL_DATE"))->text(), QStringLiteral("1/15/24"));
    ASSERT_NE(w->findChild<QWidget *>(QStringLiteral("adc_posn")), nullptr);
    // The live count must show before Start, so the run begins with a read already done.
    ASSERT_TRUE(waitFor([w] { return !w->findChild<QLabel *>(QStringLiteral("adc_posn"))->text().isEmpty(); }));
    click(w->startButton());
    ASSERT_TRUE(waitFor([this] { return sim()->calibrationRunning() == 4; }));
    click(w->abortButton());
    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration aborted"); }));
    EXPECT_TRUE(releasedEverywhere());

    // The second, fast run completes, and both dates the quick calibration covers become today.
    sim()->setFastCalibration(true);
    click(w->startButton());
    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration completed"); }, 20000));
    const QString today = QDate::currentDate().toString(QStringLiteral("M/d/yy"));
    EXPECT_EQ(simText(QStringLiteral("ACT_CAL_DATE")).trimmed(), today);
    EXPECT_EQ(simText(QStringLiteral("POSN_CAL_DATE")).trimmed(), today);
}

TEST_F(DeviceRunTest, StrokeCalibrationWritesItsFieldsByModel)
{
    struct Case
    {
        const char *model;
        bool saturationWritten;
        const char *strokeUnit;
    };
    // Only Nemorak II writes the saturation; Nemorak 3 shows the field disabled.
    for (const Case &c : {Case{"Nemorak II", true, "in."}, Case{"Nemorak 3", false, "in."}}) {
        SCOPED_TRACE(c.model);
        TearDown();
        SetUp();
        connectAndShow(QString::fromLatin1(c.model));
        if (c.saturationWritten)
            setSimNumber(QStringLiteral("POSNER_SAT"), 85);
        choose(6);
        auto *w = wizard<TFormStrokeCal>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->saturationField()->isEnabled(), c.saturationWritten);
        EXPECT_EQ(w->strokeUnit()->text(), QString::fromLatin1(c.strokeUnit));
        if (c.saturationWritten) {
            EXPECT_DOUBLE_EQ(w->saturationField()->value(), 85.0);
            typeValue(w->saturationField(), QStringLiteral("75"));
        }
        // the registers written from here on, by their first register number
        auto writes = std::make_shared<QList<int>>();
        const QList<int> &written = *writes;
        bus->setTrace([writes](bool sent, const QByteArray &frame) {
            // Only frames with sent false, at least 4 bytes long and a byte 1 of 16 are kept.
            // Bytes 2 and 3 form the register number, high byte first: 0x00 and 0xEA give 234.
            if (!sent && frame.size() >= 4 && quint8(frame[1]) == 16)
                *writes << ((quint8(frame[2]) << 8) | quint8(frame[3]));
        });
        EXPECT_DOUBLE_EQ(w->strokeField()->value(), 1.5);
        typeValue(w->strokeField(), QStringLiteral("2.25"));

        // idle status 0 before Start changes nothing
        const quint64 cycles = Kernal->cycleCount();
        ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() > cycles + 5; }));
        EXPECT_TRUE(w->messageLine()->text().isEmpty());
        EXPECT_TRUE(releasedEverywhere());
        EXPECT_FALSE(w->armed());
        ASSERT_TRUE(waitFor([w] { return !w->findChild<QLabel *>(QStringLiteral("Port1Pressure"))->text().isEmpty(); }));

        click(w->startButton());
        EXPECT_TRUE(lockedEverywhere());
        EXPECT_FLOAT_EQ(simNumber(QStringLiteral("MECH_STROKE")), 2.25f);
        // At Start, MECH_STROKE (234) is written every time, and POSNER_SAT (232) only on the
        // model where the field is enabled.
        EXPECT_EQ(written.contains(232), c.saturationWritten) << "POSNER_SAT (232)";
        EXPECT_TRUE(written.contains(234)) << "MECH_STROKE (234)";
        if (c.saturationWritten) {
            EXPECT_FLOAT_EQ(simNumber(QStringLiteral("POSNER_SAT")), 75.0f);
        }
        ASSERT_TRUE(waitFor([this] { return sim()->calibrationRunning() == 2; }));
        ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration completed"); }, 20000));
        EXPECT_TRUE(releasedEverywhere());
        // The trace is cleared before the next case tears down the bus.
        bus->setTrace({});
    }
}

TEST_F(DeviceRunTest, StrokeAbortWritesZeroAndTheDeviceReportsTheAbort)
{
    connectAndShow(QStringLiteral("Nemorak II"));
    sim()->setFastCalibration(false);
    choose(6);
    auto *w = wizard<TFormStrokeCal>();
    ASSERT_NE(w, nullptr);
    click(w->startButton());
    ASSERT_TRUE(waitFor([this] { return sim()->calibrationRunning() == 2; }));
    click(w->abortButton());
    // Start and Abort switch back at once on the click; the aborted text only follows once the
    // device reports it.
    EXPECT_TRUE(w->startButton()->isEnabled());
    EXPECT_FALSE(w->abortButton()->isEnabled());
    ASSERT_TRUE(waitFor([w] { return w->messageLine()->text() == QStringLiteral("Calibration aborted"); }));
    EXPECT_TRUE(releasedEverywhere());
}

TEST_F(DeviceRunTest, HelpOpensTheWizardsTopic)
{
    connectAndShow(QStringLiteral("Nemorak 3"));
    choose(6);
    click(screen->wizard()->findChild<QPushButton *>(QStringLiteral("HelpButton")));
    choose(0);
    click(screen->wizard()->findChild<QPushButton *>(QStringLiteral("HelpButton")));
    // Each wizard's help button opens its own topic, in click order: stroke first, then actuator.
    EXPECT_EQ(host->helpTopics, (QList<int>{80, 70}));

    // the quick calibration's supply-pressure field has a topic of its own
    choose(12);
    auto *quick = wizard<TFormQuickCal>();
    ASSERT_NE(quick, nullptr);
    host->helpTopics.clear();
    // The host window is activated so focus and the F1 key clicks reach the widgets.
    host->activateWindow();
    quick->supplyField()->editor()->setFocus();
    QTest::keyClick(quick->supplyField()->editor(), Qt::Key_F1);
    quick->startButton()->setFocus();
    QTest::keyClick(quick->startButton(), Qt::Key_F1);
    // F1 in the supply field opens that field's topic, and F1 on the start button opens the
    // wizard's topic.
    EXPECT_EQ(host->helpTopics, (QList<int>{1670, 70}));
}

TEST_F(DeviceRunTest, AStartWithoutAnAnswerIsJudgedByTheDevicesStatus)
{
    // The answers to the start command are lost (every try of the port): the device runs the
    // calibration all the same, and the screen follows the run to its end. A command the device
    // refuses starts nothing, and the screen says so once the status shows it.
    struct Case
    {
        const char *what;
        int tag;
        quint16 command;
        bool refused;
        const char *end;
    };
    const Case cases[] = {
        {"actuator, answer lost", 0, 1, false, "Calibration completed"},
        {"stroke, answer lost", 6, 2, false, "Calibration completed"},
        {"actuator, command refused", 0, 1, true, "Calibration not started"},
        {"stroke, command refused", 6, 2, true, "Calibration not started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        connectAndShow(QStringLiteral("Nemorak II"));
        // The slow run lasts long enough to watch the lock across several status reads.
        sim()->setFastCalibration(false); // a few seconds at this time scale: long enough to watch
        choose(c.tag);
        auto *w = qobject_cast<TCalibrationWizard *>(screen->wizard());
        ASSERT_NE(w, nullptr);
        auto *start = w->findChild<QPushButton *>(QStringLiteral("StartButton"));
        // A refused write makes the start command fail outright; a lost answer lets the device
        // take the command while no reply comes back.
        if (c.refused)
            sim()->refuseWrites(QStringLiteral("calibration_reg"), 10);
        else
            sim()->loseWriteAnswers(QStringLiteral("calibration_reg"), 10);
        // The drop counter is read before the click, so the answer lost after the click can be
        // seen.
        const int dropped = bus->counters().dropped;
        click(start);
        if (!c.refused) {
            ASSERT_TRUE(waitFor([&] { return sim()->calibrationRunning() == c.command; }));
            ASSERT_TRUE(waitFor([&] { return bus->counters().dropped > dropped; })) << "the answer was lost";
            // several status reads later the screen still follows the run
            const quint64 cycles = Kernal->cycleCount();
            ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() > cycles + 5; }));
            EXPECT_EQ(w->messageLine()->text(), QStringLiteral("Calibrating..."));
            EXPECT_TRUE(lockedEverywhere()) << "locked while the device runs its calibration";
            EXPECT_FALSE(screen->canClose());
        }
        // Either way, the screen settles by the device's status: completed after a lost answer,
        // not started after a refusal.
        ASSERT_TRUE(waitFor([&] { return w->messageLine()->text() == QString::fromLatin1(c.end); }, 20000))
            << qPrintable(w->messageLine()->text());
        EXPECT_EQ(sim()->calibrationRunning(), 0);
        EXPECT_TRUE(releasedEverywhere());
        EXPECT_TRUE(start->isEnabled());
        // Both faults are cleared so the next case starts with a clean simulated device.
        sim()->loseWriteAnswers(QStringLiteral("calibration_reg"), 0);
        sim()->refuseWrites(QStringLiteral("calibration_reg"), 0);
    }
}
