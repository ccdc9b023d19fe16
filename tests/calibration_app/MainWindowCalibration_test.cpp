// SPDX-License-Identifier: GPL-2.0-or-later
// The calibration screen in the configurator's main window against nemorak-sim on a
// pseudo-terminal: the Calibrate command shows it, a device-run calibration locks the feature
// bar and the menus and keeps the main window from closing, the end of the run gives them back,
// and the screen's Close button returns to the connection screen.
#include "InstallTree.h"
#include "SimProcess.h"

#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormLogin.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "calibration/CalibrationScreens.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/TFormActCal.h"
#include "calibration/TFormCalibration.h"
#include "calibration/TFormMoveWarning.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "network/widgets/NetworkScreens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
        QTest::qWait(10);
    }
    return true;
}

class MainWindowCalibrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak 3"),
                                                 QStringLiteral("--address"), QStringLiteral("2"),
                                                 QStringLiteral("--tag"), QStringLiteral("FV-CAL"),
                                                 QStringLiteral("--fast-cal")}))
            << qPrintable(sim.error());
        QString settings = tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"));
        if (!settings.endsWith(QStringLiteral("\n")))
            settings += QStringLiteral("\r\n");
        tree.writeFile(QStringLiteral("Bin/Pellorin XP.spf"), settings + QStringLiteral("ComPort3=") + sim.ptyPath() + QStringLiteral("\r\n"));
        tree.writeFile(QStringLiteral("Bin/Network/NetworkTree.net"),
                       TqnNetwork::portSubtree(QStringLiteral("COM3:")).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        RegisterAppScreens();
        RegisterNetworkScreens();
        RegisterCalibrationScreens();
        UserPrompt::setBeepHandler([] {});
        UserPrompt::setHandler([](UserPrompt::Kind, const QString &, const QString &) { return false; });
        main = std::make_unique<TFormMain>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        UserPrompt::setHandler({});
        UserPrompt::setBeepHandler({});
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
        QDir::setCurrent(oldCurrent);
        sim.stop();
    }
    QAction *act(const char *name) const { return main->action(QString::fromLatin1(name)); }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    InstallTree tree;
    SimProcess sim;
    QString oldCurrent;
    std::unique_ptr<TFormMain> main;
};
} // namespace

TEST_F(MainWindowCalibrationTest, DeviceRunLocksTheMainWindowUntilItEnds)
{
    main->logIn();
    auto *login = qobject_cast<TFormLogin *>(main->shownScreen());
    ASSERT_NE(login, nullptr);
    login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(QStringLiteral("Administrator")));
    QTest::keyClicks(login->passwordBox(), QStringLiteral("p"));
    QTest::mouseClick(login->okButton(), Qt::LeftButton);
    ASSERT_EQ(Security->CurrentUser, QStringLiteral("Administrator"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM3:"), 2, main.get()), ConnectSequence::Result::Connected);
    main->ApplyCurrentUserRights();
    ASSERT_TRUE(act("ActionCalibrate")->isEnabled());

    act("ActionCalibrate")->trigger();
    auto *screen = qobject_cast<TFormCalibration *>(main->shownScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return main->featureBar()->isEnabled(); })) << "the screen said it is ready";
    EXPECT_EQ(Kernal->RestPeriod(), 10);

    QTimer::singleShot(50, [] {
        if (auto *d = qobject_cast<TFormMoveWarning *>(QApplication::activeModalWidget()))
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ConfirmButton")), Qt::LeftButton);
    });
    click(screen->entryButton(0));
    EXPECT_EQ(main->CalibrationForm(), QStringLiteral("FormActCal"));
    auto *wizard = qobject_cast<TFormActCal *>(screen->wizard());
    ASSERT_NE(wizard, nullptr);

    click(wizard->startButton());
    EXPECT_FALSE(main->featureBar()->isEnabled());
    EXPECT_FALSE(main->menuBar()->isEnabled());
    main->close();
    QTest::qWait(50);
    EXPECT_TRUE(main->isVisible()) << "the main window stays while the device calibrates";
    EXPECT_EQ(main->shownScreen(), screen);
    EXPECT_EQ(wizard->messageLine()->text(), TCalibrationWizard::kPressAbort);

    ASSERT_TRUE(waitFor([&] { return wizard->messageLine()->text() == QStringLiteral("Calibration completed"); }));
    EXPECT_TRUE(main->featureBar()->isEnabled());
    EXPECT_TRUE(main->menuBar()->isEnabled());

    click(screen->findChild<QPushButton *>(QStringLiteral("CloseButton")));
    ASSERT_TRUE(waitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));
}
