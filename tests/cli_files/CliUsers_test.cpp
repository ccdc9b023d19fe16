// SPDX-License-Identifier: GPL-2.0-or-later
// "users reset-admin" of the built pellorin-cli, run as a process in the program folder of a
// temporary installation tree with the password given on standard input (a pipe, not a
// terminal): the way back to the configurator when its user list was lost.
#include "CliProcess.h"
#include "InstallTree.h"
#include "app/core/TqnSecurity.h"
#include "app/core/UserRights.h"

#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

// Tests "users reset-admin" by running pellorin-cli on a temporary installation tree, feeding its
// password prompts through standard input, then reopening the list with TqnSecurity to check what
// was stored. The fixture keeps the list path in the tree's program folder, which is also the
// command's working folder, and reads the file's raw bytes so a test can check that no plain
// password appears or that a refused reset left the file unchanged. Tests that seed a list lower
// the hash cost only while creating it and restore the interactive cost before running the
// command. One Unix-only test types the password through a pseudo-terminal instead of a pipe.
class CliUsers : public ::testing::Test
{
protected:
    InstallTree tree;
    QString listPath;

    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        // The command runs in this same folder, and every test expects it to read and write the
        // list at exactly this path.
        listPath = tree.binFolder() + QStringLiteral("/userlist.pwd");
    }

    CliRun resetAdmin(const QByteArray &input) const
    {
        return runCli(tree.binFolder(), {QStringLiteral("users"), QStringLiteral("reset-admin")}, input);
    }

    QByteArray listBytes() const
    {
        QFile f(listPath);
        // An absent or unreadable list gives empty bytes, so a before/after comparison also
        // catches a list that appeared where none existed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(CliUsers, ResetAdminStoresOnlyTheHashOfTheNewPassword)
{
    // an installation whose Administrator password nobody knows, with another account
    {
        // The minimum cost only speeds up building the seed list in this process; Interactive is
        // set back before the command runs.
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        TqnSecurity list(listPath, QStringLiteral("forgotten"));
        ASSERT_TRUE(list.AddAccount(QStringLiteral("Bob"), QStringLiteral("20"), QStringLiteral("pw1")));
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
    }
    const CliRun r = resetAdmin("Secret7\nSecret7\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("New password for Administrator: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Confirm new password: ")));
    // The raw file must not contain the plain password, only what TqnSecurity stores in its place.
    EXPECT_FALSE(listBytes().contains("Secret7"));
    TqnSecurity after(listPath, {}, TqnSecurity::MissingList::Refuse);
    EXPECT_TRUE(after.Login(QStringLiteral("Administrator"), QStringLiteral("Secret7")));
    EXPECT_EQ(after.Rights, UserRights::kAll);
    // Bob's account and password survive, so the reset replaces only the Administrator entry.
    EXPECT_TRUE(after.CheckPassword(QStringLiteral("Bob"), QStringLiteral("pw1")));
    // the installation's first start is recorded, so the list's absence stays an error
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"))
                    .contains(TqnSecurity::firstStartMarkerKey() + QStringLiteral("=True")));
}

TEST_F(CliUsers, ResetAdminCreatesAMissingList)
{
    ASSERT_FALSE(QFileInfo::exists(listPath));
    // CRLF line endings: the stored password must be Abc123, with the carriage return dropped.
    const CliRun r = resetAdmin("Abc123\r\nAbc123\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(TqnSecurity(listPath, {}, TqnSecurity::MissingList::Refuse)
                    .CheckPassword(QStringLiteral("Administrator"), QStringLiteral("Abc123")));
}

TEST_F(CliUsers, ResetAdminRefusesPasswordsThatCannotBeUsedAndChangesNothing)
{
    {
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        TqnSecurity list(listPath, QStringLiteral("p"));
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
    }
    const QByteArray before = listBytes();
    // Every case must exit with status 1 and name its reason; "too long" is 17 characters against
    // the limit of 16, and "only one line" ends input before the confirmation.
    const struct
    {
        const char *name;
        QByteArray input;
        const char *reason;
    } cases[] = {
        {"different", "Abc1\nAbc2\n", "not the same"},
        {"blank", "\n\n", "1 to 16 characters"},
        {"digit zero", "Ab0\nAb0\n", "digit 1-9"},
        {"too long", "A234567890123456Z\nA234567890123456Z\n", "1 to 16 characters"},
        {"only one line", "Abc1\n", "no password given"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = resetAdmin(c.input);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.reason))) << r.err.toStdString();
        // Checked inside the loop so a case that wrote the file fails at that case, not only at
        // the end.
        EXPECT_EQ(listBytes(), before);
    }
}

#ifdef Q_OS_UNIX
TEST_F(CliUsers, OnATerminalThePasswordIsNotEchoed)
{
    // the command's standard input is a pseudo-terminal, as when an administrator types
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QByteArray slavePath = ptsname(master);
    QProcess p;
    const auto cleanUp = qScopeGuard([&] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        ::close(master);
    });
    p.setWorkingDirectory(tree.binFolder());
    p.setReadChannel(QProcess::StandardError); // the prompts
    // Runs in the child before the program starts and replaces only standard input with the
    // terminal; standard error stays a pipe, so prompts are still read from it.
    p.setChildProcessModifier([slavePath] {
        const int fd = ::open(slavePath.constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        }
    });
    p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), {QStringLiteral("users"), QStringLiteral("reset-admin")});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err;
    const auto waitForPrompt = [&](const QByteArray &prompt) {
        // Collects standard error until the prompt appears, the process ends, or 10 s pass with no
        // new data.
        while (!err.contains(prompt) && p.state() == QProcess::Running && p.waitForReadyRead(10000))
            err += p.readAllStandardError();
        return err.contains(prompt);
    };
    ASSERT_TRUE(waitForPrompt("New password for Administrator: ")) << err.toStdString();
    // Seven bytes: the six characters of Typed9 plus the newline, sent only after the prompt has
    // appeared.
    ASSERT_EQ(::write(master, "Typed9\n", 7), 7);
    ASSERT_TRUE(waitForPrompt("Confirm new password: ")) << err.toStdString();
    ASSERT_EQ(::write(master, "Typed9\n", 7), 7);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << (err + p.readAllStandardError()).toStdString();
    // what the terminal showed: no echo of the typed password
    QByteArray shown;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    char buffer[256];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    // Anything the terminal echoed back sits on the master side; the typed password must not be
    // among it.
    EXPECT_FALSE(shown.contains("Typed9")) << shown.toStdString();
    EXPECT_TRUE(TqnSecurity(listPath, {}, TqnSecurity::MissingList::Refuse)
                    .CheckPassword(QStringLiteral("Administrator"), QStringLiteral("Typed9")));
}
#endif

} // namespace
