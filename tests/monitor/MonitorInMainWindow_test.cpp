// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor and health screens in the configurator's main window, offscreen, with the main
// window's own global objects connected to a simulated valve in-process: the Monitor Operation
// command shows the monitor, which gives the feature bar back and sees its first write notice; the view
// buttons go through the main window's view name (which survives closing), the close button
// returns to the connection screen, and the health view that replaces the monitor still gets
// polled values. The two tuning screens open from their commands and give the polling back.
// F1 in a device screen, even inside a detail view of the monitor, opens that screen's own topic.
#include "InProcessConnection.h"
#include "InstallTree.h"

#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "foundation/Globals.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/TFormHelp.h"
#include "monitor/MonitorScreens.h"
#include "monitor/TFormDeviceHealth.h"
#include "monitor/TFormMntrController.h"
#include "monitor/TFormMntrPanel.h"
#include "monitor/TFormTunePositioner.h"
#include "monitor/TFormTuning.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/widgets/NetworkScreens.h"
#include "simulator/SimBus.h"
#include "simulator/SimDevice.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

class MonitorInMainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        RegisterAppScreens();
        RegisterNetworkScreens();
        RegisterMonitorScreens();
        UserPrompt::setBeepHandler([] {});
        UserPrompt::setHandler([](UserPrompt::Kind, const QString &, const QString &) { return false; });
        main = std::make_unique<TFormMain>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

        SimDeviceSetup deviceSetup;
        deviceSetup.model = QStringLiteral("Nemorak 3");
        deviceSetup.address = 4;
        ASSERT_TRUE(sim.connect(tree, {deviceSetup}, 4, main.get()));
    }
    void TearDown() override
    {
        main.reset();
        sim.reset();
        UserPrompt::setHandler({});
        UserPrompt::setBeepHandler({});
        QDir::setCurrent(oldCurrent);
    }
    void command(const char *action) { main->deviceCommand(main->action(QString::fromLatin1(action))); }
    double reg(const char *name) const { return sim.device(4)->memory().number(QString::fromLatin1(name)); }
    void setReg(const char *name, double v) { sim.device(4)->memory().setNumber(QString::fromLatin1(name), v); }

    InstallTree tree;
    QString oldCurrent;
    std::unique_ptr<TFormMain> main;
    InProcessConnection sim;
};
} // namespace

TEST_F(MonitorInMainWindowTest, WithoutTheSetpointChangeRightTheMonitorWritesNothing)
{
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    setReg("NORM_DIG_CMD", 4003); // 37.5375 %: the slider's 38 % would write 4040
    Security->CurrentUser = QStringLiteral("Operator");
    Security->Rights = (1 << 2) | (1 << 7); // Active Device, Monitor Operation
    command("ActionMonitor");
    auto *monitor = qobject_cast<TFormMntrPanel *>(main->shownScreen());
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(waitFor([&] { return monitor->dataSeen(); })) << "the command read still counts as data";
    EXPECT_EQ(monitor->positionSlider()->value(), 38);
    EXPECT_FALSE(monitor->positionSlider()->isEnabled());
    EXPECT_FALSE(monitor->processSlider()->isEnabled());
    QTest::qWait(500);
    EXPECT_EQ(reg("NORM_DIG_CMD"), 4003) << "nothing written back";
}

TEST_F(MonitorInMainWindowTest, MonitorViewsCloseAndHealthViewAfterIt)
{
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    Security->CurrentUser = QStringLiteral("Administrator");
    Security->Rights = 8191;
    command("ActionMonitor");
    auto *monitor = qobject_cast<TFormMntrPanel *>(main->shownScreen());
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(main->MonitorActiveForm(), QStringLiteral("FormMntrProcess"));
    EXPECT_EQ(monitor->currentViewName(), QStringLiteral("FormMntrProcess"));
    ASSERT_TRUE(waitFor([&] { return monitor->dataSeen(); })) << "a first write notice";
    EXPECT_TRUE(main->featureBar()->isEnabled());
    EXPECT_EQ(monitor->tagLabel()->text(), QStringLiteral("Tag: FV-3101"));

    // A view button goes through the main window, which shows the view in the monitor.
    QTest::mouseClick(monitor->viewButton(2), Qt::LeftButton);
    EXPECT_EQ(main->MonitorActiveForm(), QStringLiteral("FormMntrActuator"));
    EXPECT_EQ(monitor->currentViewName(), QStringLiteral("FormMntrActuator"));

    // The position slider moves the valve while the monitor is in the main window.
    QSlider *pos = monitor->positionSlider();
    pos->setFocus();
    QTest::keyClick(pos, Qt::Key_End);
    ASSERT_TRUE(waitFor([&] { return reg("NORM_DIG_CMD") == 9800; }));

    // "X" returns to the connection screen; the chosen view survives.
    QTest::mouseClick(monitor->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));
    command("ActionMonitor");
    monitor = qobject_cast<TFormMntrPanel *>(main->shownScreen());
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->currentViewName(), QStringLiteral("FormMntrActuator"));
    ASSERT_TRUE(waitFor([&] { return monitor->dataSeen(); }));

    // The health view replaces the monitor and still sees the reader's new values.
    command("ActionCheckHealth");
    auto *health = qobject_cast<TFormDeviceHealth *>(main->shownScreen());
    ASSERT_NE(health, nullptr);
    ASSERT_TRUE(waitFor([&] { return main->featureBar()->isEnabled(); }));
    setReg("ALARM_MASK", 0x80);
    setReg("hrdwre_status", 0x0001);
    QLabel *watchDog = health->detailLabel(QStringLiteral("Electronics"), QStringLiteral("WATCH DOG"));
    ASSERT_TRUE(waitFor([&] { return TFormDeviceHealth::stateOf(watchDog) == hsAlarm; }))
        << "polling goes on after the monitor was replaced";
    // A condition label with a help context opens the help window there.
    EXPECT_EQ(main->helpWindow(), nullptr);
    QTest::mouseClick(watchDog, Qt::LeftButton);
    EXPECT_NE(main->helpWindow(), nullptr);
    QTest::mouseClick(health->findChild<QPushButton *>(QStringLiteral("CloseLabel")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));
}

TEST_F(MonitorInMainWindowTest, TuningScreensInTheMainWindow)
{
    setReg("MODE_BASE", 2);
    setReg("MODE_CMD_SRC", 0);
    Security->CurrentUser = QStringLiteral("Administrator");
    Security->Rights = 8191;
    command("ActionPIDTune");
    auto *pid = qobject_cast<TFormTuning *>(main->shownScreen());
    ASSERT_NE(pid, nullptr);
    ASSERT_TRUE(waitFor([&] { return pid->dataSeen() && main->featureBar()->isEnabled(); }));
    QTest::mouseClick(pid->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));

    // The positioner screen puts the valve into Manual with a digital source while it is shown,
    // and its close gives the device its modes back before the next screen polls.
    command("ActionPosTune");
    auto *pos = qobject_cast<TFormTunePositioner *>(main->shownScreen());
    ASSERT_NE(pos, nullptr);
    ASSERT_TRUE(waitFor([&] { return pos->dataSeen(); }));
    QTest::mouseClick(pos->findChild<QPushButton *>(QStringLiteral("YesButton")), Qt::LeftButton);
    EXPECT_EQ(reg("MODE_BASE"), 1);
    EXPECT_EQ(reg("MODE_CMD_SRC"), 1);
    QTest::mouseClick(pos->findChild<QPushButton *>(QStringLiteral("CloseLabel")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));
    EXPECT_EQ(reg("MODE_BASE"), 2);
    EXPECT_EQ(reg("MODE_CMD_SRC"), 0);
    command("ActionMonitor");
    auto *monitor = qobject_cast<TFormMntrPanel *>(main->shownScreen());
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(waitFor([&] { return monitor->dataSeen(); })) << "polling goes on after the tuning screens";
}

TEST_F(MonitorInMainWindowTest, F1InADeviceScreenShowsThatScreensTopic)
{
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    Security->CurrentUser = QStringLiteral("Administrator");
    Security->Rights = 8191;
    struct Case
    {
        const char *action;
        std::function<QWidget *(QWidget *screen)> control; ///< where the user puts the focus
        int topic;
    };
    const Case cases[] = {
        {"ActionCheckHealth",
         [](QWidget *screen) { return screen->findChild<QTabWidget *>(QStringLiteral("Pages"))->tabBar(); },
         HelpTopics::kDeviceHealth},
        // a control of the monitor's detail view, which has no context of its own
        {"ActionMonitor", [](QWidget *screen) { return screen->findChild<QWidget *>(QStringLiteral("ResetTotal")); },
         HelpTopics::kMonitor},
        {"ActionPIDTune", [](QWidget *screen) { return screen->findChild<QWidget *>(QStringLiteral("IntegralField")); },
         HelpTopics::kTunePid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        command(c.action);
        QWidget *screen = main->shownScreen();
        ASSERT_NE(screen, nullptr);
        // the screen has its first values (and may be left again) once the feature bar is back
        ASSERT_TRUE(waitFor([&] { return main->featureBar()->isEnabled(); }));
        QWidget *control = nullptr;
        ASSERT_TRUE(waitFor([&] { return (control = c.control(screen)) && control->isVisible(); }));
        main->activateWindow();
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key_F1);
        auto *help = qobject_cast<TFormHelp *>(main->helpWindow());
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->currentTopic().endsWith(QStringLiteral("/Help/") + HelpTopics::fileName(c.topic)))
            << help->currentTopic().toStdString();
        EXPECT_TRUE(help->browser()->toPlainText().contains(HelpTopics::title(c.topic)))
            << "the page shown is not the topic " << HelpTopics::title(c.topic).toStdString();
        // the monitor and the tuning screen may be left only once they have seen data
        if (auto *monitor = qobject_cast<TFormMntrPanel *>(screen)) {
            ASSERT_TRUE(waitFor([&] { return monitor->dataSeen(); }));
        }
        if (auto *pid = qobject_cast<TFormTuning *>(screen)) {
            ASSERT_TRUE(waitFor([&] { return pid->dataSeen(); }));
        }
    }
}

TEST_F(MonitorInMainWindowTest, ASilentValveShowsNoModeAndAnEndedConnectionTakesTheMonitor)
{
    // the valve is silent from the start: the controller view has nothing to show
    sim.bus->faults().silent = true;
    command("ActionMonitor");
    auto *monitor = qobject_cast<TFormMntrPanel *>(main->shownScreen());
    ASSERT_NE(monitor, nullptr);
    QTest::mouseClick(monitor->viewButton(1), Qt::LeftButton);
    ASSERT_EQ(monitor->currentViewName(), QStringLiteral("FormMntrController"));
    auto *controller = monitor->findChild<TFormMntrController *>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(waitFor([&] { return main->connectionLabel()->text().startsWith(QStringLiteral("NO RESPONSE")); }));
    const quint64 cycles = Kernal->cycleCount();
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() > cycles + 2; }));
    for (int value : {0, 1, 2})
        EXPECT_FALSE(TFormMntrController::isHighlighted(controller->item(QStringLiteral("Active mode"), value))) << value;

    // it answers again: the mode it reports shows
    setReg("MODE_BASE", 2);
    sim.bus->faults().silent = false;
    ASSERT_TRUE(waitFor([&] { return TFormMntrController::isHighlighted(controller->item(QStringLiteral("Active mode"), 2)); }));

    // the connection ends as the Network page's Delete ends it: the monitor goes with it, and
    // nothing polls on without a device
    QMetaObject::invokeMethod(main.get(), "EndConnection", Qt::DirectConnection);
    EXPECT_EQ(main->DeviceActiveForm(), QStringLiteral("FormConnection"));
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
    EXPECT_FALSE(QFileInfo::exists(Pellorin->UserFolder + QStringLiteral("_")));
}
