// SPDX-License-Identifier: GPL-2.0-or-later
// The log-in screen, the user accounts screen and the add/edit dialog, driven offscreen.
#include "MainWindowFixture.h"

#include "app/FeatureBar.h"
#include "app/TFormAddNewUser.h"
#include "app/TFormLogin.h"
#include "app/TFormUsers.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
// Sets the check state of the dialog's rights node number `node` in column 0; passing false
// unchecks it. The tests then read rightsWord() to see how the dialog recomputed the rights after
// that one change.
void check(TFormAddNewUser &dialog, int node, bool on = true)
{
    dialog.node(node)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Matches the account name exactly against column 0 of the accounts list and returns the first row
// found, or nullptr when the name is absent, so tests can assert on removal as well as on
// presence.
QTreeWidgetItem *findAccount(TFormUsers *users, const QString &name)
{
    const auto items = users->accountList()->findItems(name, Qt::MatchExactly, 0);
    return items.isEmpty() ? nullptr : items.first();
}

class AccountsTest : public MainWindowTest
{
protected:
    // The dialog runner is set through the class, not through one screen, so it is cleared before
    // the base teardown; otherwise a lambda that captured locals of a finished test would stay
    // installed for the next one.
    void TearDown() override
    {
        TFormUsers::setDialogRunner({});
        MainWindowTest::TearDown();
    }
    // Fires the user-settings action and returns whatever screen the main window now shows, cast
    // to TFormUsers; the cast gives nullptr when another screen is shown, so callers assert on the
    // result.
    TFormUsers *openUsers()
    {
        trigger("ActionUserSettings");
        return qobject_cast<TFormUsers *>(main->shownScreen());
    }
    /// The Administrator logged in, an account "Temp" added and the accounts screen shown.
    TFormUsers *openUsersWithTemp()
    {
        createMainWindow();
        // Returns nullptr as soon as log-in or adding the account fails, so one ASSERT_NE in the
        // calling test covers all three steps; Temp gets rights "1" and password "pw2", which
        // later tests check with CheckPassword.
        if (!logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p"))
            || !Security->AddAccount(QStringLiteral("Temp"), QStringLiteral("1"), QStringLiteral("pw2")))
            return nullptr;
        return openUsers();
    }
};
} // namespace

TEST_F(AccountsTest, RightsTreeBitsFollowTheCheckedNodes)
{
    createMainWindow();
    // The cases pin the bit of each node: node 0 gives 1 and node 12 gives 4096 (4097), node 4
    // gives 16 plus the shared bit 4 (20), and node 8 gives 256 plus 4; every node gives 8191, so
    // node 1 must give 2, since 8191 = 4097 + 4092 + 2.
    struct Case
    {
        const char *name;
        QList<int> nodes;
        int expected;
    } cases[] = {
        {"Check Health alone sets Active Device too", {4}, 20},
        {"Network and Users", {0, 12}, 4097},
        {"Setpoint Change alone", {8}, 4 | 256},
        {"every node", {0, 1, 2, 12}, 8191},
        {"every child without the parent node", {3, 4, 5, 6, 7, 8, 9, 10, 11}, 4092},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh dialog, so nodes checked in one case do not carry into the
        // next; setAddUser(true) is called before show().
        TFormAddNewUser dialog(main.get());
        dialog.setAddUser(true);
        dialog.show();
        for (int n : c.nodes)
            check(dialog, n);
        // The same rights are checked three ways, as the int word, as the TheSecurityLevel string
        // and as the text in the level box, and all three must agree.
        EXPECT_EQ(dialog.rightsWord(), c.expected);
        EXPECT_EQ(dialog.TheSecurityLevel(), QString::number(c.expected));
        EXPECT_EQ(dialog.levelBox()->text(), QString::number(c.expected));
    }
}

TEST_F(AccountsTest, UncheckingTheLastChildClearsActiveDeviceAndMonitorTakesSetpointAlong)
{
    createMainWindow();
    TFormAddNewUser dialog(main.get());
    dialog.setAddUser(true);
    dialog.show();
    // Checking and then unchecking node 4 returns the word to 0, so the bit 4 that came with it
    // does not outlive its only checked child.
    check(dialog, 4);
    check(dialog, 4, false);
    EXPECT_EQ(dialog.rightsWord(), 0);
    // with every device node checked, unchecking Monitor Operation unchecks Setpoint Change
    check(dialog, 2);
    // Checking node 2 alone gives 4092, the same word as checking every child 3 to 11 in the first
    // test, so checking the parent checks all its children.
    ASSERT_EQ(dialog.rightsWord(), 4092);
    check(dialog, 7, false);
    EXPECT_EQ(dialog.node(8)->checkState(0), Qt::Unchecked);
    // 4092 & ~384 is 3708: both 128 from node 7 and 256 from node 8 are cleared, while bit 4 stays
    // because other children are still checked.
    EXPECT_EQ(dialog.rightsWord(), 4092 & ~(128 | 256));
}

TEST_F(AccountsTest, EditModeShowsTheStoredRightsAndLocksTheAdministratorsTree)
{
    createMainWindow();
    TFormAddNewUser dialog(main.get());
    dialog.setAddUser(false);
    dialog.setTheUserName(QStringLiteral("Bob"));
    dialog.setTheSecurityLevel(QStringLiteral("148"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reset user properties"));
    // In edit mode the name and password boxes start disabled; ticking Change password below
    // enables the password box again.
    EXPECT_FALSE(dialog.userNameBox()->isEnabled());
    EXPECT_FALSE(dialog.passwordBox()->isEnabled());
    // 148 = 128 + 16 + 4, so nodes 7 and 4 come up checked, and their parent node 2 shows
    // partially checked because only some of its children are.
    EXPECT_EQ(dialog.node(4)->checkState(0), Qt::Checked);
    EXPECT_EQ(dialog.node(7)->checkState(0), Qt::Checked);
    EXPECT_EQ(dialog.node(2)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.TheSecurityLevel(), QStringLiteral("148"));
    EXPECT_TRUE(dialog.rightsTree()->isEnabled());
    QTest::mouseClick(dialog.changePasswordBox(), Qt::LeftButton);
    EXPECT_TRUE(dialog.passwordBox()->isEnabled());

    // An account named Administrator opens with the whole rights tree disabled, so its 8191 cannot
    // be edited here, while node 12 (bit 4096) still shows checked.
    TFormAddNewUser admin(main.get());
    admin.setAddUser(false);
    admin.setTheUserName(QStringLiteral("Administrator"));
    admin.setTheSecurityLevel(QStringLiteral("8191"));
    admin.show();
    EXPECT_FALSE(admin.rightsTree()->isEnabled());
    EXPECT_EQ(admin.node(12)->checkState(0), Qt::Checked);
}

TEST_F(AccountsTest, DialogMessagesForBlankAndMismatchedInput)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    TFormAddNewUser dialog(main.get());
    dialog.setAddUser(true);
    dialog.show();
    // The cases cover a blank name, a blank password, a confirmation that differs and a name
    // already in the list; Administrator exists because the test logged in with it.
    struct Case
    {
        const char *name, *password, *confirm, *message;
    } cases[] = {
        {"", "pw", "pw", "User name cannot be blank."},
        {"Bob", "", "", "Password cannot be blank."},
        {"Bob", "pw1", "pw2", "Passwords are not the same.  Please retype."},
        {"Administrator", "pw", "pw", "User name is in use."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The beep count is read again each round, so every refused click must add exactly one
        // beep, and result() staying 0 means the dialog was not accepted.
        const int before = beeps;
        dialog.userNameBox()->setText(QString::fromLatin1(c.name));
        dialog.passwordBox()->setText(QString::fromLatin1(c.password));
        dialog.confirmBox()->setText(QString::fromLatin1(c.confirm));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.statusLine()->text(), QString::fromLatin1(c.message));
        EXPECT_EQ(beeps, before + 1);
        EXPECT_EQ(dialog.result(), 0);
    }
}

TEST_F(AccountsTest, TheFilteredBoxesDropZeroAndPunctuation)
{
    createMainWindow();
    auto *login = qobject_cast<TFormLogin *>(main->shownScreen());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->passwordBox()->maxLength(), 16);
    EXPECT_EQ(login->passwordBox()->echoMode(), QLineEdit::Password);
    // Typing "a0b,9 Z" leaves "ab9Z": the digit 0, the comma and the space are dropped, other
    // digits and letters pass, and Backspace still edits normally.
    QTest::keyClicks(login->passwordBox(), QStringLiteral("a0b,9 Z"));
    EXPECT_EQ(login->passwordBox()->text(), QStringLiteral("ab9Z"));
    QTest::keyClick(login->passwordBox(), Qt::Key_Backspace);
    EXPECT_EQ(login->passwordBox()->text(), QStringLiteral("ab9"));
    TFormAddNewUser dialog(main.get());
    dialog.setAddUser(true);
    dialog.show();
    // The same filter is checked on all three line edits of the dialog, and the box's object name
    // is printed when one fails.
    for (QLineEdit *box : {dialog.userNameBox(), dialog.passwordBox(), dialog.confirmBox()}) {
        QTest::keyClicks(box, QStringLiteral("x0y"));
        EXPECT_EQ(box->text(), QStringLiteral("xy")) << box->objectName().toStdString();
    }
}

TEST_F(AccountsTest, FailedLogInBeepsAndIsLogged)
{
    createMainWindow();
    auto *login = qobject_cast<TFormLogin *>(main->shownScreen());
    ASSERT_NE(login, nullptr);
    // The instructions quote "p" while the Administrator still has the default password, which is
    // the one these tests log in with.
    EXPECT_TRUE(login->instructions()->text().contains(QStringLiteral("\"p\"")));
    // shown with the focus in the user name box, which enables OK and Cancel
    EXPECT_TRUE(login->userNameBox()->hasFocus());
    // cancel() turns OK off, and focusing the password box turns it on again; processEvents lets
    // the pending focus events reach the screen before OK is checked.
    login->cancel();
    EXPECT_FALSE(login->okButton()->isEnabled());
    login->passwordBox()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(login->okButton()->isEnabled());
    login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(QStringLiteral("Administrator")));
    QTest::keyClicks(login->passwordBox(), QStringLiteral("wrong"));
    QTest::mouseClick(login->okButton(), Qt::LeftButton);
    // A wrong password shows the message, beeps once, turns OK off again and gives no rights, so
    // the network page stays disabled.
    EXPECT_EQ(login->messageLine()->text(), QStringLiteral("Incorrect password entered."));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(login->okButton()->isEnabled());
    EXPECT_FALSE(main->featureBar()->isPageEnabled(TFormMain::PageNetwork));
    // The notification log must name the account but must never contain the password that was
    // typed.
    const QString entries = NotificationLog->Entries.join(u'\n');
    EXPECT_TRUE(entries.contains(QStringLiteral("Administrator")));
    EXPECT_FALSE(entries.contains(QStringLiteral("wrong")));
    // A second cancel clears the password and leaves no user selected (index -1).
    login->cancel();
    EXPECT_TRUE(login->passwordBox()->text().isEmpty());
    EXPECT_EQ(login->userNameBox()->currentIndex(), -1);
}

TEST_F(AccountsTest, AdministratorAddsALimitedUserWhoSeesOnlyWhatTheRightsAllow)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    TFormUsers *users = openUsers();
    ASSERT_NE(users, nullptr);
    EXPECT_NE(findAccount(users, QStringLiteral("Administrator")), nullptr);
    const QPoint mainCentre = main->frameGeometry().center();
    // The runner is handed the dialog in place of a modal run; this lambda checks its placement,
    // fills in the form, clicks OK and returns the dialog's result.
    TFormUsers::setDialogRunner([mainCentre](TFormAddNewUser &dialog) {
        // the dialog opens centred on the main window, at a size that shows its content
        EXPECT_LE((dialog.geometry().center() - mainCentre).manhattanLength(), 2);
        EXPECT_GE(dialog.width(), dialog.sizeHint().width());
        EXPECT_GE(dialog.height(), dialog.sizeHint().height());
        dialog.show();
        EXPECT_TRUE(dialog.AddUser());
        EXPECT_TRUE(dialog.changePasswordBox()->isChecked());
        QTest::keyClicks(dialog.userNameBox(), QStringLiteral("Tech1"));
        QTest::keyClicks(dialog.passwordBox(), QStringLiteral("Valve42"));
        QTest::keyClicks(dialog.confirmBox(), QStringLiteral("Valve42"));
        check(dialog, 4); // Check Health
        check(dialog, 7); // Monitor Operation
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result();
    });
    QTest::mouseClick(users->addButton(), Qt::LeftButton);
    QTreeWidgetItem *item = findAccount(users, QStringLiteral("Tech1"));
    ASSERT_NE(item, nullptr);
    // Node 4 gives 16 + 4 and node 7 gives 128, so the new row shows 148 in its rights column.
    EXPECT_EQ(item->text(1), QStringLiteral("148"));
    // The password file must not hold the typed password as plain text.
    EXPECT_FALSE(tree.readFile(QStringLiteral("Bin/userlist.pwd")).contains(QStringLiteral("Valve42")));

    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Tech1"), QStringLiteral("Valve42")));
    // Logging in as Tech1 applies 148, which has no 4096 Users right, so user settings is off
    // while the Check Health and Monitor commands are on.
    EXPECT_EQ(Security->Rights, 148);
    EXPECT_FALSE(main->featureBar()->isPageEnabled(TFormMain::PageNetwork));
    EXPECT_TRUE(main->featureBar()->isPageEnabled(TFormMain::PageFieldDevice));
    EXPECT_FALSE(main->featureBar()->isPageEnabled(TFormMain::PageAnalysis));
    EXPECT_FALSE(act("ActionUserSettings")->isEnabled());
    EXPECT_TRUE(act("ActionCheckHealth")->isEnabled());
    EXPECT_TRUE(act("ActionMonitor")->isEnabled());
    // Every other device command listed stays disabled under 148, and the failing name is printed.
    for (const char *name : {"ActionPIDTune", "ActionPosTune", "ActionConfigNemorak", "ActionAquireData",
                             "ActionCalibrate", "ActionSigAnalysis", "ActionApply"})
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    EXPECT_TRUE(act("ActionProperties")->isEnabled());
    // no Files right: the Files commands stay off on the device page
    QTest::mouseClick(main->featureBar()->header(TFormMain::PageFieldDevice), Qt::LeftButton);
    EXPECT_FALSE(act("ActionFileOpen")->isEnabled());
    EXPECT_FALSE(act("ActionFileNew")->isEnabled());
    // the default-password notice is only for the Administrator's default password
    EXPECT_FALSE(prompts.filter(QStringLiteral("Choose a new password")).size() > 1);
}

TEST_F(AccountsTest, EditingWithoutChangePasswordKeepsTheStoredHash)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    ASSERT_TRUE(Security->AddAccount(QStringLiteral("Bob"), QStringLiteral("20"), QStringLiteral("pw1")));
    // section(u',', 2) takes the stored record from its third comma field to the end, so for
    // "Bob,20,…" it keeps everything after "Bob,20,". This relies on AddAccount appending Bob as
    // the last entry.
    const QString field = Security->Users.last().section(u',', 2);
    TFormUsers *users = openUsers();
    ASSERT_NE(users, nullptr);
    // editUser acts on the current item, so Bob is selected before the runner is installed and
    // editUser is called.
    users->accountList()->setCurrentItem(findAccount(users, QStringLiteral("Bob")));
    TFormUsers::setDialogRunner([](TFormAddNewUser &dialog) {
        dialog.show();
        EXPECT_EQ(dialog.TheUserName(), QStringLiteral("Bob"));
        EXPECT_FALSE(dialog.changePasswordBox()->isChecked());
        // Checking Network adds bit 1 to 20, giving 21. With Change password unticked, the file
        // line becomes "Bob,21," followed by the unchanged field, so pw1 still verifies.
        check(dialog, 0); // Network
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result();
    });
    users->editUser();
    EXPECT_EQ(findAccount(users, QStringLiteral("Bob"))->text(1), QStringLiteral("21"));
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/userlist.pwd")).contains(QStringLiteral("Bob,21,") + field));
    EXPECT_TRUE(Security->CheckPassword(QStringLiteral("Bob"), QStringLiteral("pw1")));

    // with "Change password" the new one must be typed twice
    users->accountList()->setCurrentItem(findAccount(users, QStringLiteral("Bob")));
    TFormUsers::setDialogRunner([](TFormAddNewUser &dialog) {
        dialog.show();
        // setChangePassword(true) makes the dialog take the new password from both boxes;
        // afterwards only pw2 verifies.
        dialog.setChangePassword(true);
        QTest::keyClicks(dialog.passwordBox(), QStringLiteral("pw2"));
        QTest::keyClicks(dialog.confirmBox(), QStringLiteral("pw2"));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result();
    });
    users->editUser();
    EXPECT_TRUE(Security->CheckPassword(QStringLiteral("Bob"), QStringLiteral("pw2")));
    EXPECT_FALSE(Security->CheckPassword(QStringLiteral("Bob"), QStringLiteral("pw1")));
}

TEST_F(AccountsTest, TheAdministratorAndOnesOwnAccountCannotBeRemoved)
{
    createMainWindow();
    // Boss holds 4096, the Users right, and is the account logged in, so the refusals below cover
    // both the Administrator and one's own account.
    ASSERT_TRUE(Security->AddAccount(QStringLiteral("Boss"), QStringLiteral("4096"), QStringLiteral("pw1")));
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Boss"), QStringLiteral("pw1")));
    ASSERT_TRUE(Security->AddAccount(QStringLiteral("Temp"), QStringLiteral("1"), QStringLiteral("pw2")));
    TFormUsers *users = openUsers();
    ASSERT_NE(users, nullptr);
    // shown: the first account selected; entering the list enables Edit and Remove
    EXPECT_EQ(users->accountList()->currentItem()->text(0), QStringLiteral("Administrator"));
    const struct
    {
        const char *name;
        const char *message;
    } refused[] = {{"Administrator", "Sorry, you can't delete the Administrator account."},
                   {"Boss", "Sorry, you can't delete your own account."}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        const int before = beeps;
        users->accountList()->setCurrentItem(findAccount(users, QString::fromLatin1(r.name)));
        // Remove is switched on by hand so that the click reaches its handler; after a refusal it
        // must be off again.
        users->removeButton()->setEnabled(true);
        QTest::mouseClick(users->removeButton(), Qt::LeftButton);
        EXPECT_EQ(users->messageLine()->text(), QString::fromLatin1(r.message));
        EXPECT_EQ(beeps, before + 1);
        EXPECT_NE(findAccount(users, QString::fromLatin1(r.name)), nullptr);
        EXPECT_FALSE(users->removeButton()->isEnabled());
    }
    users->accountList()->setCurrentItem(findAccount(users, QStringLiteral("Temp")));
    // removeUser() is called directly on Temp; the account must leave both the list and the file,
    // whose lines start with the name and a comma.
    users->removeUser();
    EXPECT_EQ(findAccount(users, QStringLiteral("Temp")), nullptr);
    EXPECT_FALSE(tree.readFile(QStringLiteral("Bin/userlist.pwd")).contains(QStringLiteral("Temp,")));
}

TEST_F(AccountsTest, RemovingAnAccountIsConfirmedFirst)
{
    TFormUsers *users = openUsersWithTemp();
    ASSERT_NE(users, nullptr);
    QTreeWidget *list = users->accountList();
    // Clicking the centre of Temp's row selects it as a user would, which enables Remove. An
    // ASSERT inside this lambda only returns from the lambda, not from the test.
    const auto clickRemoveOnTemp = [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(findAccount(users, QStringLiteral("Temp"))).center());
        ASSERT_TRUE(users->removeButton()->isEnabled());
        QTest::mouseClick(users->removeButton(), Qt::LeftButton);
    };
    // "No": the account stays, in the list and in the file
    prompts.clear();
    // answerYes is the fixture's reply to the confirmation; with No, the question is recorded once
    // but nothing is removed.
    answerYes = false;
    clickRemoveOnTemp();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.first(), QStringLiteral("Remove the user account \"Temp\"?"));
    EXPECT_NE(findAccount(users, QStringLiteral("Temp")), nullptr);
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/userlist.pwd")).contains(QStringLiteral("Temp,")));
    // "Yes": removed
    prompts.clear();
    answerYes = true;
    clickRemoveOnTemp();
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(findAccount(users, QStringLiteral("Temp")), nullptr);
    EXPECT_FALSE(tree.readFile(QStringLiteral("Bin/userlist.pwd")).contains(QStringLiteral("Temp,")));
    // accounts that cannot be removed are refused without a question
    prompts.clear();
    // The Administrator is refused before any question is asked, so prompts stays empty and the
    // message line shows the refusal.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(findAccount(users, QStringLiteral("Administrator"))).center());
    QTest::mouseClick(users->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(users->messageLine()->text(), QStringLiteral("Sorry, you can't delete the Administrator account."));
}

TEST_F(AccountsTest, ChangingTheDefaultPasswordEndsItsNotice)
{
    createMainWindow();
    // ChangeAccount gives the Administrator a password other than the default before logIn() shows
    // the screen, so the instructions drop the "p" hint.
    ASSERT_TRUE(Security->ChangeAccount(QStringLiteral("Administrator"), QStringLiteral("8191"), QStringLiteral("Strong7")));
    main->logIn();
    auto *login = qobject_cast<TFormLogin *>(main->shownScreen());
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->instructions()->text().contains(QStringLiteral("\"p\"")));
    prompts.clear();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("Strong7")));
    EXPECT_TRUE(prompts.isEmpty()); // no offer to change a password that is not the default
}

TEST_F(AccountsTest, AClickBesideTheAccountsLeavesNothingForEditAndRemove)
{
    TFormUsers *users = openUsersWithTemp();
    ASSERT_NE(users, nullptr);
    QTreeWidget *list = users->accountList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(findAccount(users, QStringLiteral("Temp"))).center());
    ASSERT_TRUE(findAccount(users, QStringLiteral("Temp"))->isSelected());
    EXPECT_TRUE(users->removeButton()->isEnabled());
    // below the last account: the selection goes, and with it Edit and Remove
    const QPoint beside(5, list->viewport()->height() - 3);
    ASSERT_FALSE(list->itemAt(beside));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beside);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(users->editButton()->isEnabled());
    EXPECT_FALSE(users->removeButton()->isEnabled());
    // With nothing selected, both calls must do nothing: the runner's flag stays false, Temp stays
    // in the list and its password still verifies.
    bool dialogRan = false;
    TFormUsers::setDialogRunner([&dialogRan](TFormAddNewUser &) {
        dialogRan = true;
        return int(QDialog::Rejected);
    });
    users->editUser();
    users->removeUser();
    EXPECT_FALSE(dialogRan);
    EXPECT_NE(findAccount(users, QStringLiteral("Temp")), nullptr);
    EXPECT_TRUE(Security->CheckPassword(QStringLiteral("Temp"), QStringLiteral("pw2")));
}
