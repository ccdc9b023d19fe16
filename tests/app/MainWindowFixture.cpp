// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainWindowFixture.h"

#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormLogin.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

void MainWindowTest::SetUp()
{
    // An ASSERT in a void method only returns from SetUp; gtest then skips the test body.
    ASSERT_TRUE(tree.isValid());
    // The working folder is moved to the tree's Bin folder and restored from oldCurrent in
    // TearDown.
    oldCurrent = QDir::currentPath();
    QDir::setCurrent(tree.binFolder());
    // The cheapest hash cost keeps the log-ins fast; TearDown sets Interactive again.
    TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
    RegisterAppScreens();
    UserPrompt::setBeepHandler([this] { ++beeps; });
    // Every prompt text is recorded. The new-password offer is always declined, questions get
    // answerYes, and any other kind gets true.
    UserPrompt::setHandler([this](UserPrompt::Kind kind, const QString &, const QString &text) {
        prompts << text;
        if (text.contains(QStringLiteral("Choose a new password")))
            return false; // the offer after a log-in with the default password: declined
        return kind == UserPrompt::Kind::Question ? answerYes : true;
    });
    // Save dialogs get saveAsFilterIndex, and typeChanged is called as if the user had switched
    // type. Every request is kept; answers come from chosenFiles in order, and an empty string,
    // like a cancelled dialog, once they run out.
    UserPrompt::setFileHandler([this](UserPrompt::FileRequest &request) {
        if (request.mode == UserPrompt::FileMode::Save) {
            request.filterIndex = saveAsFilterIndex;
            if (request.typeChanged)
                request.typeChanged(saveAsFilterIndex);
        }
        requests << request;
        return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
    });
    // Each session the window asks for is a new RecordingSession, and `session` always points to
    // the latest one.
    TFormMain::setDeviceSessionFactory([this] {
        session = new RecordingSession;
        return session;
    });
}

void MainWindowTest::TearDown()
{
    // The window goes first, so anything it does while being destroyed still reaches the test's
    // handlers.
    main.reset();
    TFormMain::setDeviceSessionFactory({});
    UserPrompt::setHandler({});
    UserPrompt::setBeepHandler({});
    UserPrompt::setFileHandler({});
    TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
    QDir::setCurrent(oldCurrent);
}

void MainWindowTest::createMainWindow()
{
    main = std::make_unique<TFormMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
}

bool MainWindowTest::logInThroughScreen(const QString &name, const QString &password)
{
    // logIn must show the log-in screen; any other screen means failure.
    main->logIn();
    auto *login = qobject_cast<TFormLogin *>(main->shownScreen());
    if (!login)
        return false;
    login->userNameBox()->setFocus();
    QCoreApplication::processEvents();
    // findText gives -1 for an unknown name, which clears the selection, so that log-in then
    // fails.
    login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(name));
    login->passwordBox()->setFocus();
    QTest::keyClicks(login->passwordBox(), password);
    QTest::mouseClick(login->okButton(), Qt::LeftButton);
    // Both the current user and the success text on the message line must match.
    return Security->CurrentUser == name
        && login->messageLine()->text() == QStringLiteral("Login successful.  You may now access device.");
}

void MainWindowTest::connectDevice(const QString &model, const QString &tag, int address, const QString &serial)
{
    session->identity = {QStringLiteral("COM1:"), address, model, serial, tag};
    connectDevice(model, tag);
}

void MainWindowTest::click(const char *actionName)
{
    // Feature bar buttons are named "Button_" plus the action's name, e.g.
    // "Button_ActionDisconnect".
    auto *button = main->featureBar()->findChild<QWidget *>(QStringLiteral("Button_") + QString::fromLatin1(actionName));
    ASSERT_NE(button, nullptr) << actionName;
    QTest::mouseClick(button, Qt::LeftButton);
}

void MainWindowTest::connectDevice(const QString &model, const QString &tag)
{
    // The session, the Online flag, the connection label and the two actions are set as after a
    // connect; ApplyUserRights then enables the commands for the current user's rights.
    session->live = true;
    session->port = true;
    session->model = model;
    session->tag = tag;
    Pellorin->Online = true;
    main->connectionLabel()->setText(QStringLiteral("ONLINE - ") + tag);
    act("ActionConnect")->setEnabled(false);
    act("ActionDisconnect")->setEnabled(true);
    main->ApplyUserRights(Security->Rights);
}
