// SPDX-License-Identifier: GPL-2.0-or-later
// The data acquisition screen in the configurator's main window, offscreen, driven by clicks
// and keys, with the main window's own global objects connected to a simulated "Nemorak 3"
// in-process (process time 20 times faster): a ramp signature run, watched, uploaded, saved
// and read back; Stop during the test and during the upload; the packet retries; the refusal
// of an uncalibrated position sensor; the data log and a wrapped event log uploaded and saved;
// the close and Save As rules.
#include "InProcessConnection.h"
#include "InstallTree.h"

#include "acquisition/AcquisitionScreens.h"
#include "acquisition/TFormDataAcquisition.h"
#include "acquisition/core/AcquiredData.h"
#include "acquisition/core/LoggerAcquisition.h"
#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "calibration/TFormMoveWarning.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TSignaturePoint.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"
#include "foundation/UnitCommon.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/widgets/NetworkScreens.h"
#include "simulator/SimDevice.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
constexpr int kAddress = 4;

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

/// Clicks a button of the next modal dialog that `pick` finds, within a few seconds.
void answerNextDialog(const std::function<QAbstractButton *(QWidget *)> &pick)
{
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    auto look = std::make_shared<std::function<void()>>();
    *look = [pick, deadline, look] {
        QWidget *modal = QApplication::activeModalWidget();
        QAbstractButton *button = modal ? pick(modal) : nullptr;
        if (!button) {
            if (!deadline->hasExpired())
                QTimer::singleShot(5, *look);
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    };
    QTimer::singleShot(0, *look);
}

void answerMoveWarning(bool confirm)
{
    answerNextDialog([confirm](QWidget *w) -> QAbstractButton * {
        if (!qobject_cast<TFormMoveWarning *>(w))
            return nullptr;
        return w->findChild<QPushButton *>(confirm ? QStringLiteral("ConfirmButton") : QStringLiteral("CancelButton"));
    });
}

class DataAcquisitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        RegisterAppScreens();
        RegisterNetworkScreens();
        RegisterAcquisitionScreens();
        UserPrompt::setBeepHandler([] {});
        UserPrompt::setHandler([this](UserPrompt::Kind, const QString &, const QString &text) {
            prompts << text;
            return false;
        });
        UserPrompt::setFileHandler([this](UserPrompt::FileRequest &r) {
            // the file type the dialog starts on
            fileRequests << r.filter.section(u'|', 2 * (r.filterIndex - 1), 2 * (r.filterIndex - 1));
            return chosenFile;
        });
        AcquiredData::setSignature(nullptr);
        AcquiredData::setLog(nullptr);
        main = std::make_unique<TFormMain>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        sim.reset();
        AcquiredData::setSignature(nullptr);
        AcquiredData::setLog(nullptr);
        UserPrompt::setHandler({});
        UserPrompt::setBeepHandler({});
        UserPrompt::setFileHandler({});
        QDir::setCurrent(oldCurrent);
    }

    /// Connects the main window to a simulated valve and opens the acquisition screen.
    void connectAndOpen(const QString &model = QStringLiteral("Nemorak 3"), const QString &tag = QStringLiteral("FV/30"))
    {
        SimDeviceSetup deviceSetup;
        deviceSetup.model = model;
        deviceSetup.address = kAddress;
        deviceSetup.tag = tag;
        ASSERT_TRUE(sim.connect(tree, {deviceSetup}, kAddress, main.get()));
        simDevice()->setTimeScale(20);
        Security->CurrentUser = QStringLiteral("Administrator");
        Security->Rights = 8191;
        main->ApplyCurrentUserRights();
        Pellorin->RefreshRate = 100;
        ASSERT_TRUE(act("ActionAquireData")->isEnabled());
        main->deviceCommand(act("ActionAquireData"));
        screen = qobject_cast<TFormDataAcquisition *>(main->shownScreen());
        ASSERT_NE(screen, nullptr);
        screen->setLoadWaitMs(100);
        ASSERT_TRUE(waitFor([&] { return main->featureBar()->isEnabled(); })) << "the screen said it is ready";
    }
    SimDevice *simDevice() const { return sim.device(kAddress); }
    double simNumber(const char *name) const { return simDevice()->memory().number(QString::fromLatin1(name)); }
    void setSim(const char *name, double value) { simDevice()->memory().setNumber(QString::fromLatin1(name), value); }
    QAction *act(const char *name) const { return main->action(QString::fromLatin1(name)); }
    template <typename T = QPushButton>
    T *child(const char *name) const
    {
        T *w = screen->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled()) << qPrintable(w->objectName());
        // a radio button takes the click on its indicator
        const QPoint at = qobject_cast<QRadioButton *>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    /// Types a whole number into a spin box as a user does and confirms it.
    static void type(QAbstractSpinBox *box, int value)
    {
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Tab);
    }
    void showTab(int index)
    {
        QTabBar *bar = screen->tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(screen->tabs()->currentIndex(), index);
    }
    /// Sets up a ramp from 20 to 80 % at 150 %/min (24 s, 240 packets) and proceeds through
    /// the warning.
    void startRamp()
    {
        type(child<QDoubleSpinBox>("StartAt"), 20);
        type(child<QDoubleSpinBox>("StopAt"), 80);
        type(child<QDoubleSpinBox>("Rate"), 150);
        answerMoveWarning(true);
        click(child("Proceed"));
    }
    QString status() const { return screen->status(TFormDataAcquisition::SignatureTab); }
    QStringList filesIn(const QString &folder, const QString &pattern) const
    {
        return QDir(tree.path(QStringLiteral("User/") + folder)).entryList({pattern}, QDir::Files);
    }

    InstallTree tree;
    QString oldCurrent;
    std::unique_ptr<TFormMain> main;
    InProcessConnection sim;
    TFormDataAcquisition *screen = nullptr;
    QStringList prompts;
    QStringList fileRequests;
    QString chosenFile;
};
} // namespace

TEST_F(DataAcquisitionTest, ARampTestRunsUploadsAndIsSavedUnderTheDeviceFolder)
{
    connectAndOpen();
    EXPECT_TRUE(screen->tabs()->isTabVisible(TFormDataAcquisition::EventTab)) << "Nemorak 3 has an event logger";
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
    startRamp();
    // while the test runs nothing may take the screen away
    EXPECT_FALSE(screen->CanCloseNow);
    EXPECT_FALSE(main->featureBar()->isEnabled());
    EXPECT_FALSE(main->menuBar()->isEnabled());
    EXPECT_FALSE(screen->tabs()->isTabVisible(TFormDataAcquisition::LogTab));
    EXPECT_FALSE(HealthReader->AlarmsEnabled);
    EXPECT_TRUE(child("Stop")->isEnabled());
    EXPECT_FALSE(child("Proceed")->isEnabled());
    EXPECT_EQ(simNumber("RAMP_RATE"), 150);
    main->close();
    QTest::qWait(20);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->shownScreen(), screen);
    EXPECT_TRUE(prompts.contains(TFormDataAcquisition::kSignatureCloseRefusal));
    click(child("CloseButton"));
    QTest::qWait(20);
    EXPECT_EQ(main->shownScreen(), screen) << "the screen's own Close is refused too";

    // the time left during the retrieval reads as a duration, to the second
    QStringList remainingTexts;
    QObject::connect(screen->findChild<SignatureTest *>(), &SignatureTest::uploadProgress, screen,
                     [&] { remainingTexts << child<TqnDisplayPanel>("SignatureRemaining")->text(); });
    ASSERT_TRUE(waitFor([&] { return status() == SignatureTest::kRunning; }));
    ASSERT_TRUE(waitFor([&] { return status() == SignatureTest::kComplete; }));
    ASSERT_FALSE(remainingTexts.isEmpty());
    for (const QString &t : std::as_const(remainingTexts))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(\\d+ s|\\d+ min \\d\\d s|\\d+ h \\d\\d min)$")).match(t).hasMatch())
            << qPrintable(t);
    EXPECT_TRUE(screen->CanCloseNow);
    EXPECT_TRUE(main->featureBar()->isEnabled());
    EXPECT_TRUE(main->menuBar()->isEnabled());
    EXPECT_TRUE(HealthReader->AlarmsEnabled);
    EXPECT_TRUE(screen->tabs()->isTabVisible(TFormDataAcquisition::LogTab));
    EXPECT_TRUE(child("Proceed")->isEnabled());
    EXPECT_GT(screen->positionSeries()->count(), 3) << "the live plot of the position";
    // the retrieval progress at its end: every packet counted, none left
    EXPECT_EQ(child<TqnDisplayPanel>("SignatureCount")->text(), QStringLiteral("240"));
    EXPECT_EQ(child<TqnDisplayPanel>("SignatureRecord")->text(), QStringLiteral("240"));
    EXPECT_EQ(child<TqnDisplayPanel>("SignatureRemaining")->text(), QStringLiteral("0 s"));
    EXPECT_EQ(child<QProgressBar>("SignatureProgressBar")->value(), 240);
    ASSERT_NE(AcquiredData::signature(), nullptr);
    EXPECT_TRUE(act("ActionFileSave")->isEnabled());
    EXPECT_TRUE(act("ActionFileSaveAs")->isEnabled());
    EXPECT_EQ(main->SaveAsFilterIndex(), 3);

    // Save: "Test <stamp>.ana" in the device's folder, named by the tag made safe
    act("ActionFileSave")->trigger();
    const QStringList saved = filesIn(QStringLiteral("FV_30"), QStringLiteral("Test *.ana"));
    ASSERT_EQ(saved.size(), 1) << qPrintable(status());
    TqnSignature back;
    ASSERT_TRUE(back.LoadFromFile(tree.path(QStringLiteral("User/FV_30/")) + saved.first())) << qPrintable(back.lastError());
    const int stored = simDevice()->signature().packets().size();
    EXPECT_EQ(stored, 240);
    EXPECT_EQ(back.Count(), stored);
    EXPECT_EQ(back.PointCount(), stored);
    EXPECT_EQ(back.Tag(), QStringLiteral("FV/30"));
    EXPECT_EQ(back.Description(), QStringLiteral("ANAROATO signature data file"));
    EXPECT_EQ(back.GainBasic(), static_cast<int>(simNumber("GAIN_BASIC")));
    // the position follows the command, a little behind it
    int compared = 0;
    for (const TSignaturePoint &p : back.Points()) {
        const float cmd = p.Values[TSignaturePoint::Cmd];
        if (cmd < 30)
            continue;
        EXPECT_NEAR(p.Values[TSignaturePoint::Pos], cmd - 3, 3) << "at " << p.Values[TSignaturePoint::Time] << " s";
        ++compared;
    }
    EXPECT_GT(compared, 190);

    // Save As: the dialog starts on the signature type; the name gets ".ana"
    chosenFile = tree.path(QStringLiteral("User/copy"));
    act("ActionFileSaveAs")->trigger();
    EXPECT_EQ(fileRequests, QStringList{QStringLiteral("Performance Test (.ana)")});
    EXPECT_TRUE(QFileInfo::exists(tree.path(QStringLiteral("User/copy.ana"))));

    // another tab: nothing to save there
    showTab(TFormDataAcquisition::LogTab);
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
    EXPECT_EQ(main->SaveAsFilterIndex(), 1);
    showTab(TFormDataAcquisition::SignatureTab);
    EXPECT_EQ(main->SaveAsFilterIndex(), 3) << "the signature is still in memory";
    click(child("CloseButton"));
    ASSERT_TRUE(waitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));
    EXPECT_EQ(main->SaveAsFilterIndex(), 1);
    // the screen went (freed later) without stopping the polling the next screen runs
    QTest::qWait(50);
    const quint64 cycles = Kernal->cycleCount();
    EXPECT_TRUE(waitFor([&] { return Kernal->cycleCount() > cycles + 2; }, 5000));
}

TEST_F(DataAcquisitionTest, StopDuringTheTestEndsItAndLeavesNothingToSave)
{
    connectAndOpen();
    startRamp();
    ASSERT_TRUE(waitFor([&] { return status() == SignatureTest::kRunning; }));
    click(child("Stop"));
    ASSERT_TRUE(waitFor([&] { return screen->CanCloseNow; }));
    EXPECT_EQ(status(), SignatureTest::kAborting);
    EXPECT_FALSE(simDevice()->signature().running());
    EXPECT_EQ(AcquiredData::signature(), nullptr);
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
    EXPECT_EQ(screen->positionSeries()->count(), 0) << "the live plot is cleared";
    EXPECT_TRUE(main->featureBar()->isEnabled());
}

TEST_F(DataAcquisitionTest, ADeviceThatStopsAnsweringEndsTheWatchWithoutClaimingAResult)
{
    connectAndOpen();
    startRamp();
    ASSERT_TRUE(waitFor([&] { return status() == SignatureTest::kRunning; }));
    sim.bus->faults().silent = true;
    ASSERT_TRUE(waitFor([&] { return screen->CanCloseNow; }));
    sim.bus->faults().silent = false;
    EXPECT_EQ(status(), SignatureTest::kWatchLost);
    EXPECT_EQ(AcquiredData::signature(), nullptr);
    EXPECT_TRUE(main->featureBar()->isEnabled());
    EXPECT_TRUE(child("Proceed")->isEnabled());
}

TEST_F(DataAcquisitionTest, StopDuringTheUploadShowsSignatureAbortedAndLeavesNothingToSave)
{
    connectAndOpen();
    startRamp();
    // the device loads every packet slowly once the test is over: Stop comes in the upload
    ASSERT_TRUE(waitFor([&] { return status() == SignatureTest::kRunning; }));
    for (int n = 1; n <= 240; ++n)
        simDevice()->failPacketLoads(n, 1);
    bool stopped = false;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&, poll] {
        if (screen->signatureTest()->Retrieving && !stopped) {
            stopped = true;
            QTest::mouseClick(child("Stop"), Qt::LeftButton);
            return;
        }
        if (!screen->CanCloseNow)
            QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
    ASSERT_TRUE(waitFor([&] { return screen->CanCloseNow; }));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(status(), SignatureTest::kAborted);
    EXPECT_EQ(AcquiredData::signature(), nullptr);
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
    EXPECT_FALSE(act("ActionFileSaveAs")->isEnabled());
}

TEST_F(DataAcquisitionTest, APacketThatFailsTwiceIsFetchedAndOneThatFailsThreeTimesAborts)
{
    connectAndOpen();
    simDevice()->failPacketLoads(5, 2);
    startRamp();
    ASSERT_TRUE(waitFor([&] { return status() == SignatureTest::kComplete; }));
    ASSERT_NE(AcquiredData::signature(), nullptr);
    EXPECT_EQ(AcquiredData::signature()->Count(), 240);

    simDevice()->failPacketLoads(5, 3);
    answerMoveWarning(true);
    click(child("Proceed"));
    ASSERT_TRUE(waitFor([&] { return status() == SignatureTest::kRunning; }));
    ASSERT_TRUE(waitFor([&] { return screen->CanCloseNow; }));
    EXPECT_EQ(status(), SignatureTest::kAborted);
    EXPECT_EQ(AcquiredData::signature(), nullptr);
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
}

TEST_F(DataAcquisitionTest, AnUncalibratedPositionSensorOrACancelledWarningStartsNothing)
{
    connectAndOpen();
    const double startBefore = simNumber("SIGN_START");
    type(child<QDoubleSpinBox>("StartAt"), 37);
    answerMoveWarning(false);
    click(child("Proceed"));
    EXPECT_EQ(simNumber("SIGN_START"), startBefore) << "nothing written after Cancel";
    EXPECT_TRUE(main->featureBar()->isEnabled());
    EXPECT_TRUE(screen->tabs()->isTabVisible(TFormDataAcquisition::LogTab));
    EXPECT_FALSE(child("Stop")->isEnabled());

    setSim("MAX_posn", simNumber("ZERO_posn"));
    answerMoveWarning(true);
    click(child("Proceed"));
    EXPECT_TRUE(prompts.contains(SignatureTest::kSpanZero));
    EXPECT_EQ(status(), SignatureTest::kSpanZero);
    EXPECT_FALSE(simDevice()->signature().running());
    EXPECT_TRUE(screen->CanCloseNow);
    EXPECT_TRUE(main->featureBar()->isEnabled());
    EXPECT_TRUE(child("Proceed")->isEnabled());
}

TEST_F(DataAcquisitionTest, StepTestsTakeTheirOwnTimeAndTheRampKeepsItsRate)
{
    connectAndOpen();
    auto *rate = child<QDoubleSpinBox>("Rate");
    type(rate, 120);
    click(child<QRadioButton>("Step"));
    EXPECT_EQ(child<QLabel>("RateLabel")->text(), QStringLiteral("Time"));
    EXPECT_EQ(child<QLabel>("RateUnit")->text(), QStringLiteral("sec."));
    EXPECT_EQ(rate->maximum(), 20);
    type(rate, 3);
    click(child<QRadioButton>("Ramp"));
    EXPECT_EQ(child<QLabel>("RateLabel")->text(), QStringLiteral("Rate"));
    EXPECT_EQ(rate->value(), 120);
    click(child<QRadioButton>("Step"));
    EXPECT_EQ(rate->value(), 3);
}

TEST_F(DataAcquisitionTest, TheDataLogIsAppliedRetrievedAndSaved)
{
    connectAndOpen();
    showTab(TFormDataAcquisition::LogTab);
    const QDateTime clockBefore = simDevice()->clock();
    type(child<QSpinBox>("LogRate"), 0);
    click(child("LogApply"));
    EXPECT_EQ(simNumber("LOGGER_RATE"), 0);
    EXPECT_LT(std::abs(simDevice()->clock().secsTo(clockBefore)), 60) << "rate 0: the clock is not set";

    type(child<QSpinBox>("LogRate"), 1);
    click(child("LogApply"));
    EXPECT_EQ(simNumber("LOGGER_RATE"), 1);
    ASSERT_TRUE(waitFor([&] { return simDevice()->logger().dataCount() >= 20; }));
    // day first: the shared setting follows, and the event tab's selector with it
    auto *dates = child<QComboBox>("LogDateFormat");
    dates->setCurrentIndex(0);
    dates->setFocus();
    QTest::keyClick(dates, Qt::Key_Down);
    EXPECT_EQ(dates->currentText(), QStringLiteral("dd/mm/yy"));
    EXPECT_TRUE(Pellorin->EuroDate);
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("EuroDate=-1")));
    EXPECT_EQ(child<QComboBox>("EventDateFormat")->currentIndex(), 1);
    click(child("LogRetrieve"));
    EXPECT_EQ(screen->status(TFormDataAcquisition::LogTab), QStringLiteral("Log acquisition completed. Go to Files to save"));
    EXPECT_EQ(simNumber("LOGGER_RATE"), 1) << "logging goes on after the upload";
    ASSERT_NE(AcquiredData::log(), nullptr);
    EXPECT_GE(AcquiredData::log()->Count(), 20);
    EXPECT_TRUE(act("ActionFileSave")->isEnabled());
    EXPECT_EQ(main->SaveAsFilterIndex(), 4);
    EXPECT_TRUE(screen->tabs()->isTabVisible(TFormDataAcquisition::SignatureTab));

    act("ActionFileSave")->trigger();
    const QStringList saved = filesIn(QStringLiteral("FV_30"), QStringLiteral("Log *.lgr"));
    ASSERT_EQ(saved.size(), 1);
    TqnLog back;
    ASSERT_TRUE(back.LoadFromFile(tree.path(QStringLiteral("User/FV_30/")) + saved.first())) << qPrintable(back.lastError());
    EXPECT_EQ(back.Count(), AcquiredData::log()->Count());
    EXPECT_EQ(back.Description(), QStringLiteral("LGR Logger data file  EuroTime"));
    const SimLogger::Record *first = simDevice()->logger().dataRecord(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(back.Records().front().TimestampText(), SwapDayMonth(first->stamp)) << "the device's stamp, day first";
    EXPECT_EQ(back.EventRate(), 0);
}

TEST_F(DataAcquisitionTest, TheEventLogIsResetSwitchedOnAndItsWrappedStoreRetrievedAndSaved)
{
    connectAndOpen();
    simDevice()->logger().setEventCapacity(10);
    setSim("MODE_BASE", 1);
    setSim("MODE_CMD_SRC", 1);
    showTab(TFormDataAcquisition::EventTab);
    EXPECT_FALSE(child("EventOn")->isEnabled()) << "logging is off: Reset comes first";
    EXPECT_TRUE(child("EventReset")->isEnabled());
    type(child<QSpinBox>("EventRate"), 1);
    type(child<QSpinBox>("EventPoints"), 2);
    answerNextDialog([](QWidget *w) -> QAbstractButton * {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || box->text() != TFormDataAcquisition::kResetQuestion)
            return nullptr;
        return box->button(QMessageBox::Yes);
    });
    click(child("EventReset"));
    EXPECT_EQ(simNumber("TLOG_RATE"), 0);
    EXPECT_TRUE(child("EventOn")->isEnabled());
    click(child("EventOn"));
    EXPECT_EQ(simNumber("TLOG_RATE"), 1);
    EXPECT_EQ(simNumber("TLOG_PCNT"), 2);
    EXPECT_TRUE(child("EventOff")->isEnabled());
    EXPECT_FALSE(child<QSpinBox>("EventRate")->isEnabled());

    // moves of the valve until the store has wrapped
    for (double target : {60.0, 5.0, 70.0, 15.0}) {
        setSim("NORM_DIG_CMD", (target + 12.5) * 80);
        QTest::qWait(600); // 12 s of process time
    }
    ASSERT_TRUE(waitFor([&] { return simDevice()->logger().eventCount() == 10; }));
    click(child("EventRetrieve"));
    EXPECT_EQ(screen->status(TFormDataAcquisition::EventTab), QStringLiteral("Event acquisition completed. Go to Files to save"));
    EXPECT_EQ(simNumber("TLOG_RATE"), 1) << "event logging goes on";
    EXPECT_TRUE(child("EventOff")->isEnabled()) << "the controls come back as they were";
    EXPECT_FALSE(child("EventOn")->isEnabled());
    ASSERT_NE(AcquiredData::log(), nullptr);
    EXPECT_EQ(AcquiredData::log()->Count(), 10);
    EXPECT_EQ(main->SaveAsFilterIndex(), 5);

    act("ActionFileSave")->trigger();
    const QStringList saved = filesIn(QStringLiteral("FV_30"), QStringLiteral("Event *.evt"));
    ASSERT_EQ(saved.size(), 1) << qPrintable(screen->status(TFormDataAcquisition::EventTab));
    TqnLog back;
    ASSERT_TRUE(back.LoadFromFile(tree.path(QStringLiteral("User/FV_30/")) + saved.first()));
    EXPECT_EQ(back.Count(), 10);
    EXPECT_EQ(back.EventRate(), 1);
    EXPECT_TRUE(back.Description().startsWith(QStringLiteral("EVT Logger data file")));
    // the wrapped store came in the device's slot order, each record as the device kept it
    EXPECT_GT(simDevice()->logger().eventsWritten(), 10);
    for (int n = 1; n <= back.Count(); ++n) {
        const SimLogger::Record *kept = simDevice()->logger().eventRecord(n);
        ASSERT_NE(kept, nullptr);
        const TLogRecord &r = back.Records().at(size_t(n - 1));
        EXPECT_EQ(r.TimestampText(), back.EuroTime() ? SwapDayMonth(kept->stamp) : kept->stamp) << n;
        EXPECT_FLOAT_EQ(r.Values[TLogRecord::Pos], kept->values[3]) << n;
    }

    click(child("EventOff"));
    EXPECT_EQ(simNumber("TLOG_RATE"), 0);
    EXPECT_TRUE(child("EventOn")->isEnabled());
}

TEST_F(DataAcquisitionTest, OtherModelsHaveNoEventTab)
{
    connectAndOpen(QStringLiteral("Nemorak II"), QStringLiteral("PV-2"));
    EXPECT_FALSE(screen->tabs()->isTabVisible(TFormDataAcquisition::EventTab));
    EXPECT_TRUE(screen->tabs()->isTabVisible(TFormDataAcquisition::LogTab));
}

TEST_F(DataAcquisitionTest, RetrievingEventsLeavesAnEventLoggerThatIsOffSwitchedOff)
{
    connectAndOpen();
    // the event logger is off, which the rate field (1 to 9999) cannot show
    setSim("TLOG_RATE", 0);
    showTab(TFormDataAcquisition::EventTab);
    EXPECT_EQ(child<QSpinBox>("EventRate")->value(), 1) << "the field's minimum stands for the device's 0";
    click(child("EventRetrieve"));
    EXPECT_EQ(screen->status(TFormDataAcquisition::EventTab), QStringLiteral("Event acquisition completed. Go to Files to save"));
    EXPECT_EQ(simNumber("TLOG_RATE"), 0) << "the event logger stays off";
    ASSERT_NE(AcquiredData::log(), nullptr);
    EXPECT_EQ(AcquiredData::log()->EventRate(), 0) << "the header carries the device's rate";

    // the data logger at a rate of its own comes back at that rate, whatever the field says
    showTab(TFormDataAcquisition::LogTab);
    setSim("LOGGER_RATE", 3);
    click(child("LogRetrieve"));
    EXPECT_EQ(simNumber("LOGGER_RATE"), 3);
}

TEST_F(DataAcquisitionTest, ATestAlreadyRunningOnTheDeviceIsRefusedAndCanBeStopped)
{
    connectAndOpen();
    // a test some earlier run left behind
    setSim("SIGN_START", 0);
    setSim("SIGN_STOP", 100);
    setSim("RAMP_RATE", 10);
    // started as the device starts one: a write of 1 to sign_start_flg (function 16)
    const SimRegister *flag = simDevice()->memory().find(QStringLiteral("sign_start_flg"));
    ASSERT_NE(flag, nullptr);
    const char write[] = {16, char(flag->number >> 8), char(flag->number & 0xFF), 0, 1, 2, 0, 1};
    simDevice()->handle(QByteArray(write, sizeof write));
    ASSERT_TRUE(waitFor([&] { return simDevice()->signature().running(); }, 2000)) << "the left-over test runs";
    startRamp();
    EXPECT_TRUE(prompts.contains(SignatureTest::kAlreadyRunning));
    EXPECT_EQ(status(), SignatureTest::kAlreadyRunning);
    EXPECT_TRUE(simDevice()->signature().running()) << "a refusal leaves the device's test alone";
    EXPECT_TRUE(screen->CanCloseNow);
    EXPECT_EQ(AcquiredData::signature(), nullptr);
    click(child("Stop"));
    EXPECT_FALSE(simDevice()->signature().running());
    EXPECT_FALSE(child("Stop")->isEnabled());
}
