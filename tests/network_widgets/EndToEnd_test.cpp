// SPDX-License-Identifier: GPL-2.0-or-later
// The whole road in the configurator's main window, offscreen, against nemorak-sim on a
// pseudo-terminal: log in, create a port mapped to the simulator's line, search it, install the
// device, connect from the Field Device page, see "ONLINE - <tag>", set an alarm bit in the
// simulator and see the alarm label start, clear it and see it stop, disconnect. And an adapter
// pulled out and put back under its name: "NO RESPONSE - <tag>", then "ONLINE - <tag>" by itself.
#include "InstallTree.h"
#include "SimProcess.h"

#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormLogin.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "comms/TqnModbusPort.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"
#include "network/widgets/NetworkScreens.h"
#include "network/widgets/TFormConnection.h"
#include "network/widgets/TFormNetwork.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// qWait runs the event loop between checks, so timers and queued work advance while the condition
// is polled every 10 ms; returns false once the deadline (15 s by default) passes without the
// condition holding.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        // Simulator serves one Nemorak 3 at address 2 tagged FV-E2E on a pseudo-terminal;
        // ptyPath() names that line.
        ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak 3"),
                                                 QStringLiteral("--address"), QStringLiteral("2"),
                                                 QStringLiteral("--tag"), QStringLiteral("FV-E2E")}))
            << qPrintable(sim.error());
        // the settings map COM3: to the simulator's line
        QString settings = tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"));
        // Terminator is added only when the settings file does not already end with one, so the
        // appended entry starts its own line.
        if (!settings.endsWith(QStringLiteral("\n")))
            settings += QStringLiteral("\r\n");
        tree.writeFile(QStringLiteral("Bin/Pellorin XP.spf"), settings + QStringLiteral("ComPort3=") + sim.ptyPath() + QStringLiteral("\r\n"));
        oldCurrent = QDir::currentPath();
        // Program runs from the install tree's bin folder; the old current folder is restored in
        // TearDown.
        QDir::setCurrent(tree.binFolder());
        // Password hashing is set to its lowest cost for the test and put back to Interactive in
        // TearDown.
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        RegisterAppScreens();
        RegisterNetworkScreens();
        UserPrompt::setBeepHandler([] {});
        // Every prompt is answered with false and beeps are silenced, so no dialog or sound waits
        // on a user during the test.
        UserPrompt::setHandler([](UserPrompt::Kind, const QString &, const QString &) { return false; });
        main = std::make_unique<TFormMain>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        // Window goes first, while the prompt handlers and the simulator it may still use are in
        // place; the rest is undone in reverse order of SetUp.
        main.reset();
        UserPrompt::setHandler({});
        UserPrompt::setBeepHandler({});
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
        QDir::setCurrent(oldCurrent);
        sim.stop();
    }
    // Actions are looked up by object name in the main window.
    QAction *act(const char *name) const { return main->action(QString::fromLatin1(name)); }
    /// Logs in through the log-in screen as a user would.
    void logInAsAdministrator()
    {
        // logIn() shows the log-in screen; the Administrator account is picked from the name list
        // and "p" is typed as its password.
        main->logIn();
        auto *login = shown<TFormLogin>();
        ASSERT_NE(login, nullptr);
        login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(QStringLiteral("Administrator")));
        QTest::keyClicks(login->passwordBox(), QStringLiteral("p"));
        QTest::mouseClick(login->okButton(), Qt::LeftButton);
    }
    // qobject_cast yields null when the shown screen is of another type, which the tests assert
    // against.
    template <class T> T *shown() const { return qobject_cast<T *>(main->shownScreen()); }

    InstallTree tree;
    SimProcess sim;
    QString oldCurrent;
    std::unique_ptr<TFormMain> main;
};
} // namespace

TEST_F(EndToEndTest, SearchInstallConnectAlarmAndDisconnect)
{
    logInAsAdministrator();
    ASSERT_EQ(Security->CurrentUser, QStringLiteral("Administrator"));

    // a new port COM3:, mapped to the simulator's line
    main->featureBar()->setCurrentPage(TFormMain::PageNetwork);
    auto *net = shown<TFormNetwork>();
    ASSERT_NE(net, nullptr);
    // New port opens the port-name combo box on the new line, preset to the first free name,
    // COM1:.
    act("ActionNew")->trigger();
    auto *names = qobject_cast<QComboBox *>(net->valueEditor());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->currentText(), QStringLiteral("COM1:"));
    names->setCurrentIndex(names->findText(QStringLiteral("COM3:")));
    net->commitEdit(names->currentText());
    ASSERT_EQ(Network->findPort(QStringLiteral("COM3:")), 0);
    EXPECT_TRUE(act("ActionSearch")->isEnabled());

    // search addresses 1 to 3
    act("ActionSearch")->trigger();
    ASSERT_TRUE(net->searchPanel()->isVisible());
    // Tree stays disabled while the search panel is open and is enabled again when the panel
    // closes.
    EXPECT_FALSE(net->tree()->isEnabled());
    net->findChild<QSpinBox *>(QStringLiteral("SearchLast"))->setValue(3);
    QTest::mouseClick(net->findChild<QPushButton *>(QStringLiteral("SearchStart")), Qt::LeftButton);
    // Search runs inside the Start click, so the message is checked right after it; the port was
    // opened through the COM3: mapping and is closed again.
    EXPECT_EQ(net->messageLabel()->text(), QStringLiteral("Search complete."));
    EXPECT_EQ(Network->devicePath(), sim.ptyPath());
    EXPECT_FALSE(Network->Port->IsOpen());
    QTest::mouseClick(net->findChild<QPushButton *>(QStringLiteral("SearchClose")), Qt::LeftButton);
    EXPECT_TRUE(net->tree()->isEnabled());
    const QList<int> devices = Network->devicesOf(0);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(Network->lineAt(devices.first()), QStringLiteral("\tTag: FV-E2E"));
    // the port is opened out, so the device found is in sight
    QTreeWidgetItem *found = net->itemOfLine(devices.first());
    ASSERT_NE(found, nullptr);
    // Port node is expanded so the found device is in view.
    EXPECT_TRUE(found->parent()->isExpanded());

    // install it
    net->tree()->setCurrentItem(net->itemOfLine(devices.first()));
    EXPECT_TRUE(act("ActionInstall")->isEnabled());
    act("ActionInstall")->trigger();
    // Install needs the device node to be the current item in the tree.
    EXPECT_EQ(net->messageLabel()->text(), TFormNetwork::kInstalled) << qPrintable(net->messageLabel()->text());
    EXPECT_EQ(Network->valueAt(devices.first(), 8), QStringLiteral("Installed: True"));

    // connect from the Field Device page
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    auto *conn = shown<TFormConnection>();
    ASSERT_NE(conn, nullptr);
    QTreeWidgetItem *node = conn->findNode(QStringLiteral("FV-E2E"));
    ASSERT_NE(node, nullptr);
    // Field Device page lists installed devices from the group list, so FV-E2E sits under its
    // group "Unassigned".
    EXPECT_EQ(node->parent()->text(0), QStringLiteral("Unassigned"));
    conn->clickNode(node);
    EXPECT_TRUE(act("ActionConnect")->isEnabled());
    act("ActionConnect")->trigger();
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-E2E"));
    EXPECT_EQ(conn->messageLabel()->text(), QStringLiteral("Connected to FV-E2E"));
    EXPECT_TRUE(Pellorin->Online);
    EXPECT_FALSE(act("ActionConnect")->isEnabled());
    EXPECT_TRUE(act("ActionDisconnect")->isEnabled());
    EXPECT_TRUE(act("ActionCheckHealth")->isEnabled()) << "the user's rights are applied";
    // Connecting creates the health reader that polls the device.
    ASSERT_NE(HealthReader, nullptr);

    // an alarm bit set in the valve starts the alarm label; cleared, it stops
    ASSERT_EQ(sim.command(QStringLiteral("set alarm_source 1")), QStringLiteral("ok"));
    // Alarm state reaches the window only through the health reader's polling, so the timer's
    // start and stop are waited for rather than checked at once.
    ASSERT_TRUE(waitFor([&] { return main->alarmTimer()->isActive(); }));
    EXPECT_EQ(main->alarmState().mode(), AlarmLabelState::Mode::Sounding);
    ASSERT_EQ(sim.command(QStringLiteral("set alarm_source 0")), QStringLiteral("ok"));
    ASSERT_TRUE(waitFor([&] { return !main->alarmTimer()->isActive(); }));
    EXPECT_EQ(main->alarmState().look(), AlarmLabelState::Look::Maroon);

    // disconnect
    act("ActionDisconnect")->trigger();
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("OFFLINE"));
    EXPECT_FALSE(Pellorin->Online);
    // Disconnecting discards the health reader and closes the port.
    EXPECT_EQ(HealthReader, nullptr);
    EXPECT_FALSE(Network->Port->IsOpen());
    EXPECT_FALSE(act("ActionDisconnect")->isEnabled());
}

TEST_F(EndToEndTest, AnUnpluggedAdapterShowsNoResponseAndComesBackOnlineByItself)
{
    // the adapter under a stable name, as a udev rule gives it, mapped to COM3:
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString adapter = dir.filePath(QStringLiteral("ttyUSB-nemorak"));
    sim.stop();
    // Simulator restarts with its pseudo-terminal also reachable under a fixed link path, which
    // then stands for the adapter's name.
    ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--address"),
                                             QStringLiteral("2"), QStringLiteral("--tag"), QStringLiteral("FV-E2E"),
                                             QStringLiteral("--pty-link"), adapter}))
        << qPrintable(sim.error());
    // Mapping goes through the live settings object here, not the settings file.
    Pellorin->setSetting(QStringLiteral("ComPort3"), adapter);
    logInAsAdministrator();
    ASSERT_EQ(Security->CurrentUser, QStringLiteral("Administrator"));
    ASSERT_TRUE(Network->AddPort(QStringLiteral("COM3:")));
    // Port and device are set up through the network object directly; the address value is two
    // lines below the device's tag line.
    const int device = Network->AddDevice(0);
    ASSERT_GT(device, 0);
    ASSERT_TRUE(Network->SetValue(device + 2, QStringLiteral("2")));
    ASSERT_TRUE(Network->InstallDevice(device)) << qPrintable(Network->openError());

    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    auto *conn = shown<TFormConnection>();
    ASSERT_NE(conn, nullptr);
    QTreeWidgetItem *node = conn->findNode(QStringLiteral("FV-E2E"));
    ASSERT_NE(node, nullptr);
    conn->clickNode(node);
    act("ActionConnect")->trigger();
    QLabel *label = main->connectionLabel();
    ASSERT_EQ(label->text(), QStringLiteral("ONLINE - FV-E2E"));

    ASSERT_EQ(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
    // Polls up to 30 s for the label to show that the device stopped answering while the
    // connection is kept.
    ASSERT_TRUE(waitFor([&] { return label->text() == QStringLiteral("NO RESPONSE - FV-E2E"); }, 30000));
    EXPECT_TRUE(Pellorin->Online) << "still connected";
    EXPECT_TRUE(act("ActionDisconnect")->isEnabled());

    ASSERT_EQ(sim.command(QStringLiteral("plug")), QStringLiteral("ok"));
    // Once the line is back under the same name the label returns to ONLINE with no user action,
    // and the port reports its link up.
    ASSERT_TRUE(waitFor([&] { return label->text() == QStringLiteral("ONLINE - FV-E2E"); }, 30000));
    EXPECT_TRUE(Network->Port->LinkUp());
    act("ActionDisconnect")->trigger();
    EXPECT_EQ(label->text(), QStringLiteral("OFFLINE"));
}
