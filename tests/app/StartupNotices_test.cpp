// SPDX-License-Identifier: GPL-2.0-or-later
// What the configurator says once at start about its installation: installation files that
// are missing, and a user list that was lost after the installation's first start.
#include "MainWindowFixture.h"

#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>

namespace {
// Null when this start made no installation notice.
QLabel *installationNotice(TFormMain *main)
{
    return main->statusBar()->findChild<QLabel *>(QStringLiteral("InstallationNotice"));
}

QString logText()
{
    // Empty when there is no operations log.
    return NotificationLog ? NotificationLog->Entries.join(u'\n') : QString();
}
} // namespace

TEST_F(MainWindowTest, MissingInstallationFilesAreNamedOnceAtStart)
{
    const struct
    {
        const char *name;
        QStringList missing;
    } cases[] = {
        {"none", {}},
        {"messages", {QStringLiteral("Strings.txt")}},
        {"log map and labels", {QStringLiteral("TextMap.txt"), QStringLiteral("LabelFile.TXT")}},
    };
    // Every case starts by putting all three files back, so the case order does not matter.
    const QStringList all{QStringLiteral("Strings.txt"), QStringLiteral("TextMap.txt"), QStringLiteral("LabelFile.TXT")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The old window is destroyed so that each case is a fresh start.
        main.reset();
        // each start with a fresh operations log, so that only this start's entries are there
        QFile::remove(tree.path(QStringLiteral("User/Operations Log.txt")));
        // Each file hidden by the previous case (".kept") is renamed back first, then this case's
        // files are hidden; e.g. after "messages", Strings.txt returns and TextMap.txt and
        // LabelFile.TXT go.
        for (const QString &file : all) {
            const QString installed = tree.path(QStringLiteral("Bin/") + file);
            const QString kept = installed + QStringLiteral(".kept");
            if (QFile::exists(kept))
                QFile::rename(kept, installed);
            if (c.missing.contains(file))
                ASSERT_TRUE(QFile::rename(installed, kept));
        }
        createMainWindow();
        QLabel *notice = installationNotice(main.get());
        // With nothing missing, no notice label is created at all.
        if (c.missing.isEmpty()) {
            EXPECT_EQ(notice, nullptr);
            continue;
        }
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        for (const QString &file : all) {
            const bool missing = c.missing.contains(file);
            // Each file must be named, in the notice and in the log alike, exactly when it is
            // missing.
            EXPECT_EQ(notice->text().contains(file), missing) << file.toStdString();
            EXPECT_EQ(logText().contains(QStringLiteral("\"%1\" is missing").arg(file)), missing) << file.toStdString();
        }
        // the connection text stays beside it
        auto *connection = main->statusBar()->findChild<QLabel *>(QStringLiteral("ConnectionLabel"));
        ASSERT_NE(connection, nullptr);
        EXPECT_TRUE(connection->isVisible());
        // said once: showing the window again adds nothing
        const QString before = logText();
        main->hide();
        main->show();
        EXPECT_EQ(main->statusBar()->findChildren<QLabel *>(QStringLiteral("InstallationNotice")).size(), 1);
        EXPECT_EQ(logText(), before);
    }
}

TEST_F(MainWindowTest, AnAccountWithoutAPasswordIsReportedAtStartAndNeverLogsIn)
{
    createMainWindow(); // the installation's first start creates the list
    main.reset();
    QFile list(tree.path(QStringLiteral("Bin/userlist.pwd")));
    ASSERT_TRUE(list.open(QIODevice::Append));
    // The added line has a name but no password, so that account cannot log in.
    list.write("Intruder,8191\r\n");
    list.close();
    prompts.clear();
    createMainWindow();
    // Exactly one prompt at start, naming the account.
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.first().startsWith(QStringLiteral("Some accounts of the user list cannot log in.")));
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("\"Intruder\" of the user list has no password")));
    ASSERT_NE(Security, nullptr);
    // The account without a password is refused even with an empty password, while Administrator
    // still logs in.
    EXPECT_FALSE(Security->Login(QStringLiteral("Intruder"), QString()));
    EXPECT_TRUE(Security->Login(QStringLiteral("Administrator"), QStringLiteral("p")));
}

TEST_F(MainWindowTest, ALostUserListIsAStartUpErrorThatSaysHowToRestoreAccess)
{
    createMainWindow(); // the installation's first start creates the list
    main.reset();
    // The list is deleted only after the first start has created it.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Bin/userlist.pwd"))));
    prompts.clear();
    createMainWindow();
    ASSERT_FALSE(prompts.isEmpty());
    EXPECT_TRUE(prompts.first().startsWith(QStringLiteral("The user list cannot be used."))) << prompts.first().toStdString();
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("pellorin-cli users reset-admin")));
    // The failing start does not create a new list, so Administrator stays locked out.
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("Bin/userlist.pwd"))));
    ASSERT_NE(Security, nullptr);
    EXPECT_FALSE(Security->Login(QStringLiteral("Administrator"), QStringLiteral("p")));
}
