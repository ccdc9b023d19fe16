// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator ended by SIGTERM while a screen has changed the connected valve: the main
// window, offscreen, against a simulated valve in-process. Each case starts its action with
// clicks as a user does, then the process gets SIGTERM; the screen stops its action as its
// Stop or Abort would, its end puts back what it changed on the device, the operations log
// says so, and the program asks to end with 128 + 15.
#include "InProcessConnection.h"
#include "InstallTree.h"

#include "acquisition/AcquisitionScreens.h"
#include "acquisition/TFormDataAcquisition.h"
#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "calibration/CalibrationScreens.h"
#include "calibration/TFormCalibration.h"
#include "calibration/TFormMoveWarning.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "monitor/MonitorScreens.h"
#include "monitor/TFormTunePositioner.h"
#include "network/widgets/NetworkScreens.h"
#include "simulator/SimDevice.h"
#include "simulator/SimSignature.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/types.h>
#endif
#include <csignal>
#include <functional>
#include <memory>

namespace {
constexpr int kAddress = 4;

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000) { return QTest::qWaitFor(condition, timeoutMs); }

/// Answers the modal dialogs that come up in turn by clicking the button with these texts (or
/// object names), each looked for for a few seconds.
void answerDialogs(QStringList buttons)
{
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, buttons, deadline]() mutable {
        if (buttons.isEmpty() || deadline->hasExpired()) {
            timer->deleteLater();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            if (b->isVisible() && (b->objectName() == buttons.first() || b->text().remove(u'&') == buttons.first())) {
                buttons.removeFirst();
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
    });
    timer->start();
}

class SignalExitTest : public ::testing::Test
{
public: // the cases' steps reach the fixture through a reference
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        RegisterAppScreens();
        RegisterNetworkScreens();
        RegisterMonitorScreens();
        RegisterCalibrationScreens();
        RegisterAcquisitionScreens();
        UserPrompt::setBeepHandler([] {});
        UserPrompt::setHandler([](UserPrompt::Kind, const QString &, const QString &) { return false; });
        exitStatus = -1;
        TFormMain::setExitHandler([this](int status) { exitStatus = status; });
        main = std::make_unique<TFormMain>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        sim.reset();
        TFormMain::setExitHandler({});
        UserPrompt::setHandler({});
        UserPrompt::setBeepHandler({});
        QDir::setCurrent(oldCurrent);
    }
    void connectTo(const QString &model)
    {
        SimDeviceSetup setup;
        setup.model = model;
        setup.address = kAddress;
        ASSERT_TRUE(sim.connect(tree, {setup}, kAddress, main.get()));
        Security->CurrentUser = QStringLiteral("Administrator");
        Security->Rights = 8191;
        main->ApplyCurrentUserRights();
    }
    void command(const char *name) { main->deviceCommand(main->action(QString::fromLatin1(name))); }
    SimDevice *device() const { return sim.device(kAddress); }
    double reg(const char *name) const { return device()->memory().number(QString::fromLatin1(name)); }
    void setReg(const char *name, double v) { device()->memory().setNumber(QString::fromLatin1(name), v); }
    template <typename T = QPushButton> T *child(const char *name) const
    {
        QWidget *shown = main->shownScreen();
        T *w = shown ? shown->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled()) << qPrintable(w->objectName());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QString logText() const { return NotificationLog ? NotificationLog->Entries.join(u'\n') : QString(); }

    InstallTree tree;
    QString oldCurrent;
    std::unique_ptr<TFormMain> main;
    InProcessConnection sim;
    int exitStatus = -1;
};
} // namespace

TEST_F(SignalExitTest, SigtermStopsTheShownScreensActionAndRestoresTheDevice)
{
    struct Case
    {
        const char *what;
        const char *model;
        const char *screen;
        std::function<void(SignalExitTest &)> start;   ///< clicks that start the action
        std::function<bool(SignalExitTest &)> running; ///< the device runs the action
        std::function<void(SignalExitTest &)> check;   ///< the device after the end
    };
    const Case cases[] = {
        {"actuator sweep", "Nemorak NT", "FormCalibration",
         [](SignalExitTest &t) {
             t.setReg("MODE_BASE", 1);
             t.command("ActionCalibrate");
             auto *screen = qobject_cast<TFormCalibration *>(t.main->shownScreen());
             ASSERT_NE(screen, nullptr);
             answerDialogs({QStringLiteral("ConfirmButton")});
             click(screen->entryButton(0));
             ASSERT_TRUE(waitFor([&] { return t.reg("MODE_BASE") == 0; })) << "test mode while the wizard is open";
             t.setReg("ZERO_Ptop", 111);
             click(t.child("StartButton"));
         },
         [](SignalExitTest &t) {
             auto *screen = qobject_cast<TFormCalibration *>(t.main->shownScreen());
             return screen && screen->lockedOut();
         },
         [](SignalExitTest &t) {
             EXPECT_EQ(t.reg("MODE_BASE"), 1) << "the mode the wizard found";
             EXPECT_EQ(t.reg("ZERO_Ptop"), 111) << "no constants of a stopped sweep";
         }},
        {"device-run actuator calibration", "Nemorak II", "FormCalibration",
         [](SignalExitTest &t) {
             t.device()->setFastCalibration(false);
             t.command("ActionCalibrate");
             auto *screen = qobject_cast<TFormCalibration *>(t.main->shownScreen());
             ASSERT_NE(screen, nullptr);
             answerDialogs({QStringLiteral("ConfirmButton")});
             click(screen->entryButton(0));
             ASSERT_TRUE(waitFor([&] { return t.child("StartButton") && t.child("StartButton")->isEnabled(); }));
             click(t.child("StartButton"));
         },
         [](SignalExitTest &t) { return t.device()->calibrationRunning() == 1; },
         [](SignalExitTest &t) {
             EXPECT_EQ(t.device()->calibrationRunning(), 0) << "the device's calibration was aborted";
             EXPECT_EQ(t.reg("calibration_reg"), 65535);
         }},
        {"positioner automatic tuning", "Nemorak 3", "FormTunePositioner",
         [](SignalExitTest &t) {
             t.setReg("MODE_BASE", 2);
             t.setReg("MODE_CMD_SRC", 0);
             t.setReg("AUTO_TUNE_ENABLE", 0);
             t.command("ActionPosTune");
             auto *pos = qobject_cast<TFormTunePositioner *>(t.main->shownScreen());
             ASSERT_NE(pos, nullptr);
             ASSERT_TRUE(waitFor([&] { return pos->dataSeen(); }));
             click(t.child("YesButton"));
             ASSERT_EQ(t.reg("MODE_BASE"), 1);
             click(t.child("AutoTuneButton"));
             QTest::mouseClick(t.child<QCheckBox>("AUTO_TUNE_ENABLE"), Qt::LeftButton);
             answerDialogs({QStringLiteral("Confirm"), QStringLiteral("OK")});
             click(t.child("AutoCalculate"));
         },
         [](SignalExitTest &t) { return t.reg("calibration_reg") == 3; },
         [](SignalExitTest &t) {
             EXPECT_EQ(t.reg("calibration_reg"), 65535) << "the device's tuning was aborted";
             EXPECT_EQ(t.reg("AUTO_TUNE_ENABLE"), 0);
             EXPECT_EQ(t.reg("MODE_BASE"), 2);
             EXPECT_EQ(t.reg("MODE_CMD_SRC"), 0);
         }},
        {"signature test", "Nemorak 3", "FormDataAcquisition",
         [](SignalExitTest &t) {
             t.device()->setTimeScale(20);
             Pellorin->RefreshRate = 100;
             t.command("ActionAquireData");
             auto *screen = qobject_cast<TFormDataAcquisition *>(t.main->shownScreen());
             ASSERT_NE(screen, nullptr);
             screen->setLoadWaitMs(100);
             ASSERT_TRUE(waitFor([&] { return t.main->featureBar()->isEnabled(); }));
             answerDialogs({QStringLiteral("ConfirmButton")});
             click(t.child("Proceed"));
         },
         [](SignalExitTest &t) { return t.device()->signature().running(); },
         [](SignalExitTest &t) {
             EXPECT_FALSE(t.device()->signature().running()) << "the test was stopped on the device";
             EXPECT_EQ(t.reg("sign_start_flg"), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        connectTo(QString::fromLatin1(c.model));
        NotificationLog->Clear();
        c.start(*this);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(main->shownScreenName(), QString::fromLatin1(c.screen));
        ASSERT_TRUE(waitFor([&] { return c.running(*this); })) << "the action runs on the device";
        std::raise(SIGTERM);
        ASSERT_TRUE(waitFor([&] { return exitStatus != -1; }, 60000)) << "the program asked to end";
        EXPECT_EQ(exitStatus, 128 + SIGTERM);
        EXPECT_EQ(main->shownScreen(), nullptr) << "the screen is gone";
        c.check(*this);
        const QString log = logText();
        EXPECT_TRUE(log.contains(QStringLiteral("SIGTERM received"))) << qPrintable(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Ended by SIGTERM: the screen %1 stopped; nothing was left unrestored on "
                                                "the device")
                                     .arg(QString::fromLatin1(c.screen))))
            << qPrintable(log);
    }
}

// What the end could not put back is named in the operations log: the device refuses the
// mode the positioner tuning writes back, or the line is lost when the signal comes.
TEST_F(SignalExitTest, ARestoreThatFailsIsNamedInTheLog)
{
    struct Case
    {
        const char *what;
        bool lineLost;
        const char *unrestored; ///< the final line's list
        double modeAfter, sourceAfter;
    };
    const Case cases[] = {
        {"MODE_BASE refused", false, "MODE_BASE (was 2)", 1, 0},
        {"line lost", true, "MODE_BASE (was 2), MODE_CMD_SRC (was 0)", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        connectTo(QStringLiteral("Nemorak 3"));
        setReg("MODE_BASE", 2);
        setReg("MODE_CMD_SRC", 0);
        command("ActionPosTune");
        auto *pos = qobject_cast<TFormTunePositioner *>(main->shownScreen());
        ASSERT_NE(pos, nullptr);
        ASSERT_TRUE(waitFor([&] { return pos->dataSeen(); }));
        click(child("YesButton"));
        ASSERT_EQ(reg("MODE_BASE"), 1);
        NotificationLog->Clear();
        if (c.lineLost)
            sim.bus->faults().silent = true;
        else
            device()->refuseWrites(QStringLiteral("MODE_BASE"), 10);

        std::raise(SIGTERM);
        ASSERT_TRUE(waitFor([&] { return exitStatus != -1; }, 60000));
        sim.bus->faults().silent = false;
        EXPECT_EQ(exitStatus, 128 + SIGTERM);
        EXPECT_EQ(reg("MODE_BASE"), c.modeAfter);
        EXPECT_EQ(reg("MODE_CMD_SRC"), c.sourceAfter);
        const QString log = logText();
        EXPECT_TRUE(log.contains(QStringLiteral("Could not restore MODE_BASE (was 2) on the device after the positioner "
                                                "tuning")))
            << qPrintable(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Ended by SIGTERM: the screen FormTunePositioner stopped but could not "
                                                "restore %1 on the device")
                                     .arg(QString::fromLatin1(c.unrestored))))
            << qPrintable(log);
        EXPECT_FALSE(log.contains(QStringLiteral("nothing was left unrestored"))) << qPrintable(log);
    }
}

// A question open when the signal comes (the valve-movement warning before a signature test)
// is closed unanswered: the test does not start, and the program ends.
TEST_F(SignalExitTest, AnOpenQuestionIsClosedUnansweredAndNothingStarts)
{
    connectTo(QStringLiteral("Nemorak 3"));
    command("ActionAquireData");
    ASSERT_NE(qobject_cast<TFormDataAcquisition *>(main->shownScreen()), nullptr);
    ASSERT_TRUE(waitFor([&] { return main->featureBar()->isEnabled(); }));
    NotificationLog->Clear();
    // the signal arrives while the warning waits for an answer
    auto *deliver = new QTimer(main.get());
    deliver->setInterval(10);
    QObject::connect(deliver, &QTimer::timeout, [deliver] {
        if (qobject_cast<TFormMoveWarning *>(QApplication::activeModalWidget())) {
            deliver->stop();
            std::raise(SIGTERM);
        }
    });
    deliver->start();
    click(child("Proceed")); // returns once the warning has been closed
    ASSERT_TRUE(waitFor([&] { return exitStatus != -1; }, 60000));
    EXPECT_EQ(exitStatus, 128 + SIGTERM);
    EXPECT_FALSE(device()->signature().running());
    EXPECT_EQ(reg("sign_start_flg"), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("At the end for SIGTERM a question was left unanswered"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Ended by SIGTERM: the screen FormDataAcquisition stopped"))) << qPrintable(log);
}

#ifdef Q_OS_LINUX
namespace {
/// The process has a handler of its own for the signal (its SigCgt mask in /proc says so).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (quint64(1) << (signal - 1))) != 0;
        }
    }
    return false;
}
} // namespace

// The configurator program itself: once its main window is up (the splash screen has gone and
// the handler is installed), `kill -TERM` ends it with 143 and its operations log says so.
TEST(ConfiguratorProcess, KillTermEndsTheProgramWith143)
{
    InstallTree tree;
    ASSERT_TRUE(tree.isValid());
    QProcess program;
    program.setWorkingDirectory(tree.binFolder());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PELLORIN_BIN_DIR "/PellorinXP"), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << qPrintable(program.errorString());
    const qint64 pid = program.processId();
    // the splash screen shows for some seconds before the main window
    ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::Running && catches(pid, SIGTERM); }, 60000))
        << "the main window's handler was installed";
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "not killed by the signal: it ended itself";
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    const QString log = tree.readFile(QStringLiteral("User/Operations Log.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("SIGTERM received"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Ended by SIGTERM"))) << qPrintable(log);
}
#endif
