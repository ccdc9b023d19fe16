// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/TqnSecurity.h"

#include "app/core/UserRights.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "InstallTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Gives back the file's bytes read as Latin-1, or an empty string when the file cannot be opened,
// so a missing list reads the same as an empty one instead of failing here.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Replaces the whole file with the Latin-1 bytes of the text. ASSERT_TRUE only returns from this
// helper, so a failed open leaves the calling test running on whatever the file held before.
void writeAll(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toLatin1());
}

// A user list in a temporary folder; hashes at the cheapest cost so the cases stay quick.
class SecurityTest : public ::testing::Test
{
protected:
    // Each case gets a fresh temporary folder and a list path in it that does not exist yet. The
    // hash cost is process-wide state, so lowering it here must be undone in TearDown or later
    // tests would hash at the cheap cost.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("userlist.pwd"));
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
    }
    // Restores the process-wide cost that the program itself uses.
    void TearDown() override { TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive); }

    QTemporaryDir dir;
    QString path;
};
} // namespace

// Scramble XORs each character with its distance from the end of the string. For "ab" (length 2),
// 'a' is XORed with 2 and 'b' with 1. Running it again XORs with the same values, which gives back
// the input.
TEST(Scramble, IsItsOwnInverseAndCombinesWithTheDistanceFromTheEnd)
{
    const QString s = TqnSecurity::Scramble(QStringLiteral("ab"));
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].unicode(), u'a' ^ 2);
    EXPECT_EQ(s[1].unicode(), u'b' ^ 1);
    EXPECT_EQ(TqnSecurity::Scramble(s), QStringLiteral("ab"));
}

TEST_F(SecurityTest, MissingListIsCreatedWithAdministratorAndTheDefaultPasswordHashed)
{
    // No list exists at the path, so the constructor writes one: a single Administrator line whose
    // third field is an argon2id hash of the default password "p" passed here.
    TqnSecurity security(path, QStringLiteral("p"));
    EXPECT_TRUE(security.loadError().isEmpty());
    const QString text = readAll(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Administrator,8191,$argon2id$"))) << text.toStdString();
    // The plain default password must never be stored as a field at the end of a line.
    EXPECT_FALSE(text.contains(QStringLiteral(",p\r")));
    const QFileDevice::Permissions perms = QFileInfo(path).permissions();
    // The owner must be able to read and write the list; the next lines check that no group or
    // other bit is set.
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(perms & others, QFileDevice::Permissions()); // 0600: private to its owner
    EXPECT_TRUE(security.AdministratorHasDefaultPassword());
    // A successful log-in sets Rights and CurrentUser from the matching line.
    EXPECT_TRUE(security.Login(QStringLiteral("Administrator"), QStringLiteral("p")));
    EXPECT_EQ(security.Rights, UserRights::kAll);
    EXPECT_EQ(security.CurrentUser, QStringLiteral("Administrator"));
}

TEST_F(SecurityTest, ProgramHashesUseTheInteractiveCost)
{
    // This case overrides SetUp's minimum to see what a program hash carries: m=65536 (KiB of
    // memory), two passes, one lane.
    TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
    const QString hash = TqnSecurity::HashPassword(QStringLiteral("secret1"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << hash.toStdString();
    // two hashes of one password differ: each has its own salt
    EXPECT_NE(hash, TqnSecurity::HashPassword(QStringLiteral("secret1")));
}

TEST_F(SecurityTest, UnreadableListIsReportedAndNeverReplaced)
{
    QDir().mkpath(path); // a folder where the file should be: exists, cannot be read as a file
    // The constructor must report the failure through loadError instead of writing a new list, and
    // the folder must still stand afterwards.
    TqnSecurity security(path, QStringLiteral("p"));
    EXPECT_FALSE(security.loadError().isEmpty());
    EXPECT_TRUE(security.Users.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(SecurityTest, AddingAnExistingNameFailsAndLeavesTheFileUntouched)
{
    TqnSecurity security(path, QStringLiteral("p"));
    ASSERT_TRUE(security.AddAccount(QStringLiteral("Bob"), QStringLiteral("20"), QStringLiteral("pw1")));
    const QString before = readAll(path);
    // A second "Bob" is refused, and the file is compared byte for byte to show that nothing was
    // rewritten.
    EXPECT_FALSE(security.AddAccount(QStringLiteral("Bob"), QStringLiteral("4"), QStringLiteral("other")));
    EXPECT_EQ(readAll(path), before);
    // names are compared exactly: another letter case is another user
    EXPECT_TRUE(security.AddAccount(QStringLiteral("bob"), QStringLiteral("4"), QStringLiteral("other")));
}

TEST_F(SecurityTest, NamesAndRightsThatWouldBreakTheLineAreRefused)
{
    TqnSecurity security(path, QStringLiteral("p"));
    const QString before = readAll(path);
    // The list holds one comma-separated user per line. An empty name, a comma or a line feed
    // would break that layout, so each is refused.
    for (const QString &name : {QString(), QStringLiteral("a,b"), QStringLiteral("a\nb")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(security.AddAccount(name, QStringLiteral("1"), QStringLiteral("pw")));
    }
    // A comma in the rights text would likewise add a field, so it is refused too.
    EXPECT_FALSE(security.AddAccount(QStringLiteral("Eve"), QStringLiteral("1,2"), QStringLiteral("pw")));
    EXPECT_EQ(readAll(path), before);
}

TEST_F(SecurityTest, DeletingTheLoggedInUserOrAnUnknownNameFails)
{
    TqnSecurity security(path, QStringLiteral("p"));
    ASSERT_TRUE(security.AddAccount(QStringLiteral("Bob"), QStringLiteral("20"), QStringLiteral("pw1")));
    ASSERT_TRUE(security.Login(QStringLiteral("Bob"), QStringLiteral("pw1")));
    // The user who is logged in cannot delete their own account, and an unknown name also fails.
    EXPECT_FALSE(security.DeleteAccount(QStringLiteral("Bob")));
    EXPECT_FALSE(security.DeleteAccount(QStringLiteral("Nobody")));
    // Once the Administrator is logged in, deleting Bob succeeds and the saved file no longer
    // holds the name.
    ASSERT_TRUE(security.Login(QStringLiteral("Administrator"), QStringLiteral("p")));
    EXPECT_TRUE(security.DeleteAccount(QStringLiteral("Bob")));
    EXPECT_FALSE(readAll(path).contains(QStringLiteral("Bob")));
}

TEST_F(SecurityTest, FailedLogInWithAKnownNameDropsTheRightsAndIsLoggedWithoutThePassword)
{
    // The log gets a path inside the temporary folder. Pointing the global NotificationLog at it
    // sends the security object's notices into log.Entries; the global is cleared before the local
    // log goes away.
    TqnNotificationLog log(dir.filePath(QStringLiteral("none.txt")));
    NotificationLog = &log;
    TqnSecurity security(path, QStringLiteral("p"));
    ASSERT_TRUE(security.Login(QStringLiteral("Administrator"), QStringLiteral("p")));
    // A wrong password for a known name clears Rights to 0 but keeps CurrentUser as it was.
    EXPECT_FALSE(security.Login(QStringLiteral("Administrator"), QStringLiteral("wrongpw9")));
    EXPECT_EQ(security.Rights, 0);
    EXPECT_EQ(security.CurrentUser, QStringLiteral("Administrator"));
    // unknown name: nothing changes
    ASSERT_TRUE(security.Login(QStringLiteral("Administrator"), QStringLiteral("p")));
    // An unknown name leaves Rights untouched: they stay at kAll from the log-in just before.
    EXPECT_FALSE(security.Login(QStringLiteral("Mallory"), QStringLiteral("guess7")));
    EXPECT_EQ(security.Rights, UserRights::kAll);
    // Cleared before the checks, so the global never points at the local log once it is destroyed.
    NotificationLog = nullptr;
    const QString entries = log.Entries.join(u'\n');
    EXPECT_TRUE(entries.contains(QStringLiteral("Administrator"))) << entries.toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Mallory")));
    // Only the names reach the log; neither typed password does.
    EXPECT_FALSE(entries.contains(QStringLiteral("wrongpw9")));
    EXPECT_FALSE(entries.contains(QStringLiteral("guess7")));
    EXPECT_TRUE(entries.contains(u'[')); // time stamp
}

// A planted line must neither open an account without a password nor stall the log-in with a
// hash that asks for gigabytes or thousands of passes: such lines never log in and are reported.
TEST_F(SecurityTest, LinesWithoutAPasswordOrWithACostlyHashNeverLogIn)
{
    // At the minimum cost a hash carries m=8,t=1,p=1. The lambda swaps only that parameter text
    // and keeps the salt and digest, so each case differs from a valid hash only in its cost.
    const QString cheap = TqnSecurity::HashPassword(QStringLiteral("pw"));
    ASSERT_TRUE(cheap.startsWith(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$"))) << qPrintable(cheap);
    const auto withParameters = [&cheap](const char *parameters) {
        QString h = cheap;
        return h.replace(QStringLiteral("m=8,t=1,p=1"), QString::fromLatin1(parameters));
    };
    // Each case gives the text after "Administrator,8191" and the problem wording expected. The
    // text is either nothing, an empty field, or the cheap hash with parameters that are too
    // costly or not numbers.
    const struct
    {
        const char *name;
        QString field; // what follows "Administrator,8191"
        const char *problem;
    } cases[] = {
        {"no password field", QString(), "has no password"},
        {"empty password field", QStringLiteral(","), "has no password"},
        {"1 GiB of memory", u',' + withParameters("m=1048576,t=1,p=1"), "costs more memory or time"},
        {"a thousand passes", u',' + withParameters("m=8,t=1000,p=1"), "costs more memory or time"},
        {"four lanes", u',' + withParameters("m=8,t=1,p=4"), "costs more memory or time"},
        {"parameters that are no numbers", u',' + withParameters("m=8,t=x,p=1"), "malformed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is rewritten with that single line for each case. A fresh log and security
        // object per case keep one case's problems out of the next.
        writeAll(path, QStringLiteral("Administrator,8191") + c.field + QStringLiteral("\r\n"));
        TqnNotificationLog log(dir.filePath(QStringLiteral("none.txt")));
        NotificationLog = &log;
        TqnSecurity security(path, QStringLiteral("p"));
        // The file holds one line, so exactly one problem is expected.
        ASSERT_EQ(security.accountProblems().size(), 1);
        EXPECT_TRUE(security.accountProblems().first().contains(QString::fromLatin1(c.problem)))
            << qPrintable(security.accountProblems().first());
        EXPECT_TRUE(log.Entries.join(u'\n').contains(QString::fromLatin1(c.problem)));
        // Rights is set to a nonzero value so the test can see refused log-ins clear it to 0. The
        // empty password, the hashed "pw" and the default "p" must all fail.
        security.Rights = 5;
        for (const QString &typed : {QString(), QStringLiteral("pw"), QStringLiteral("p")})
            EXPECT_FALSE(security.Login(QStringLiteral("Administrator"), typed));
        EXPECT_EQ(security.Rights, 0);
        // A rejected line is not taken to hold the default password either.
        EXPECT_FALSE(security.AdministratorHasDefaultPassword());
        // A save (any account change) keeps the line unusable: it never becomes a hash of "".
        ASSERT_TRUE(security.AddAccount(QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("Other9")));
        // Adding "Other" saved the list. Reading it again must still refuse the Administrator with
        // an empty password and still report one problem, since the new line is valid.
        TqnSecurity reread(path, QStringLiteral("p"));
        EXPECT_FALSE(reread.Login(QStringLiteral("Administrator"), QString()));
        EXPECT_EQ(reread.accountProblems().size(), 1);
        NotificationLog = nullptr;
    }
    // The program's own hashes, at either cost, are accepted.
    EXPECT_TRUE(TqnSecurity::HashCostAcceptable(cheap));
    // Exactly the interactive cost passes; one more KiB of memory or one more pass fails.
    EXPECT_TRUE(TqnSecurity::HashCostAcceptable(withParameters("m=65536,t=2,p=1")));
    EXPECT_FALSE(TqnSecurity::HashCostAcceptable(withParameters("m=65537,t=2,p=1")));
    EXPECT_FALSE(TqnSecurity::HashCostAcceptable(withParameters("m=65536,t=3,p=1")));
    // A line with the cheap hash and nothing else wrong loads without problems and logs in.
    writeAll(path, QStringLiteral("User,1,") + cheap + QStringLiteral("\r\n"));
    TqnSecurity good(path, QStringLiteral("p"));
    EXPECT_TRUE(good.accountProblems().isEmpty());
    EXPECT_TRUE(good.Login(QStringLiteral("User"), QStringLiteral("pw")));
}

TEST_F(SecurityTest, RightsThatAreNotANumberLogInWithRightsZero)
{
    // The password field holds the Scramble of "pw", as older lists stored it, and the rights
    // field is "abc".
    writeAll(path, QStringLiteral("Odd,abc,") + TqnSecurity::Scramble(QStringLiteral("pw")) + QStringLiteral("\r\n"));
    TqnSecurity security(path, QStringLiteral("p"));
    security.Rights = 5;
    // The log-in succeeds, and the non-numeric rights text gives Rights 0.
    EXPECT_TRUE(security.Login(QStringLiteral("Odd"), QStringLiteral("pw")));
    EXPECT_EQ(security.Rights, 0);
}

TEST_F(SecurityTest, OlderScrambledLinesLogInAndAreStoredAsHashesAtTheNextSave)
{
    // Older lines store the scrambled password. Typing that stored text itself must not log in;
    // only the plain password does.
    const QString scrambled = TqnSecurity::Scramble(QStringLiteral("Secret12"));
    writeAll(path, QStringLiteral("Administrator,8191,") + TqnSecurity::Scramble(QStringLiteral("p"))
                       + QStringLiteral("\r\nOld,148,") + scrambled + QStringLiteral("\r\n"));
    TqnSecurity security(path, QStringLiteral("p"));
    EXPECT_FALSE(security.Login(QStringLiteral("Old"), scrambled));
    ASSERT_TRUE(security.Login(QStringLiteral("Old"), QStringLiteral("Secret12")));
    EXPECT_EQ(security.Rights, 148);
    // any change saves the whole list
    ASSERT_TRUE(security.AddAccount(QStringLiteral("New"), QStringLiteral("1"), QStringLiteral("Fresh9")));
    const QString text = readAll(path);
    // After the save, neither the scrambled field nor either plain password appears in the file.
    EXPECT_FALSE(text.contains(scrambled));
    EXPECT_FALSE(text.contains(QStringLiteral("Secret12")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fresh9")));
    // Every saved line's field after the second comma starts with the argon2id prefix, including
    // the Administrator's formerly scrambled "p".
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.section(u',', 2).startsWith(QStringLiteral("$argon2id$")));
    }
    // the converted accounts keep their passwords and rights
    TqnSecurity reread(path, QStringLiteral("p"));
    EXPECT_TRUE(reread.Login(QStringLiteral("Old"), QStringLiteral("Secret12")));
    EXPECT_EQ(reread.Rights, 148);
    EXPECT_TRUE(reread.Login(QStringLiteral("Administrator"), QStringLiteral("p")));
    EXPECT_TRUE(reread.Login(QStringLiteral("New"), QStringLiteral("Fresh9")));
}

TEST_F(SecurityTest, ChangingRightsKeepsTheStoredPasswordAndChangingThePasswordReplacesIt)
{
    TqnSecurity security(path, QStringLiteral("p"));
    ASSERT_TRUE(security.AddAccount(QStringLiteral("Bob"), QStringLiteral("20"), QStringLiteral("pw1")));
    // Users holds raw "name,rights,password" lines; this takes Bob's stored password field,
    // everything after the second comma.
    const QString field = security.Users.last().section(u',', 2);
    ASSERT_TRUE(security.ChangeRights(QStringLiteral("Bob"), QStringLiteral("148")));
    // ChangeRights rewrites only the rights field, both in memory and in the file.
    EXPECT_EQ(security.Users.last(), QStringLiteral("Bob,148,") + field);
    EXPECT_TRUE(readAll(path).contains(QStringLiteral("Bob,148,") + field));
    // ChangeAccount stores a new hash, so only the new password works afterwards.
    ASSERT_TRUE(security.ChangeAccount(QStringLiteral("Bob"), QStringLiteral("148"), QStringLiteral("pw2")));
    EXPECT_FALSE(security.Login(QStringLiteral("Bob"), QStringLiteral("pw1")));
    EXPECT_TRUE(security.Login(QStringLiteral("Bob"), QStringLiteral("pw2")));
    // an unknown name changes nothing
    const QString before = readAll(path);
    // For an unknown name ChangeRights still returns true, yet the file stays byte for byte the
    // same.
    EXPECT_TRUE(security.ChangeRights(QStringLiteral("Nobody"), QStringLiteral("1")));
    EXPECT_EQ(readAll(path), before);
}

TEST_F(SecurityTest, TheDefaultPasswordNoticeEndsWhenTheAdministratorChangesIt)
{
    TqnSecurity security(path, QStringLiteral("p"));
    EXPECT_TRUE(security.AdministratorHasDefaultPassword());
    // Changing the Administrator's password to anything other than the default ends the notice.
    ASSERT_TRUE(security.ChangeAccount(QStringLiteral("Administrator"), QStringLiteral("8191"), QStringLiteral("Strong7")));
    EXPECT_FALSE(security.AdministratorHasDefaultPassword());
}

TEST_F(SecurityTest, FirstLineOfANameCountsAndUserNamesKeepFileOrder)
{
    // Three scrambled lines, with "Zed" appearing twice under different passwords and rights.
    writeAll(path, QStringLiteral("Zed,1,") + TqnSecurity::Scramble(QStringLiteral("one"))
                       + QStringLiteral("\r\nAmy,2,") + TqnSecurity::Scramble(QStringLiteral("two"))
                       + QStringLiteral("\r\nZed,4,") + TqnSecurity::Scramble(QStringLiteral("three")) + QStringLiteral("\r\n"));
    TqnSecurity security(path, QStringLiteral("p"));
    QStringList names;
    security.GetUserNames(names);
    // GetUserNames returns every line in file order, duplicates included.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zed"), QStringLiteral("Amy"), QStringLiteral("Zed")}));
    // Log-in matches the first "Zed" line only. Its password "one" gives rights 1, while the
    // second line's "three" is refused.
    EXPECT_TRUE(security.Login(QStringLiteral("Zed"), QStringLiteral("one")));
    EXPECT_EQ(security.Rights, 1);
    EXPECT_FALSE(security.Login(QStringLiteral("Zed"), QStringLiteral("three")));
}

TEST_F(SecurityTest, SaveFailureIsReportedAndTheChangeStaysInMemory)
{
    // The list sits in its own subfolder so that removing the folder later makes the save fail.
    const QString folder = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TqnSecurity security(folder + QStringLiteral("/userlist.pwd"), QStringLiteral("p"));
    ASSERT_TRUE(security.loadError().isEmpty());
    // the list's folder disappears: the list cannot be written
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The save fails and saveError is set. Users still has two entries: the Administrator from the
    // new list and Bob, who exists only in memory.
    EXPECT_FALSE(security.AddAccount(QStringLiteral("Bob"), QStringLiteral("20"), QStringLiteral("pw1")));
    EXPECT_FALSE(security.saveError().isEmpty());
    EXPECT_EQ(security.Users.size(), 2);
}

// --- the user list across starts of an installation ------------------------------------------

namespace {
// An installation tree with the context as the program sees it at start.
class InstallationStartTest : public ::testing::Test
{
protected:
    // The list lives in the installation's bin folder, next to the settings file that start()
    // reads.
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        listPath = tree.binFolder() + QStringLiteral("/userlist.pwd");
    }
    void TearDown() override
    {
        // Pellorin is a global context that the default-constructed TqnSecurity relies on. It is
        // deleted and nulled so the next test starts without one.
        delete Pellorin;
        Pellorin = nullptr;
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
    }
    /// A start: the context read afresh from the settings file, then the security object.
    std::unique_ptr<TqnSecurity> start()
    {
        // Replaces any earlier context with one read afresh from the bin folder, as a new program
        // start would. The security object is then built with default arguments, on top of that
        // context.
        delete Pellorin;
        Pellorin = new TqnPellorin(tree.binFolder());
        EXPECT_TRUE(Pellorin->creationError().isEmpty()) << Pellorin->creationError().toStdString();
        return std::make_unique<TqnSecurity>();
    }
    bool markerInSettingsFile() const
    {
        // The settings file records a first start as the marker key followed by "=True".
        return tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"))
            .contains(TqnSecurity::firstStartMarkerKey() + QStringLiteral("=True"));
    }

    InstallTree tree;
    QString listPath;
};
} // namespace

TEST_F(InstallationStartTest, OnlyTheFirstStartCreatesTheList)
{
    ASSERT_FALSE(QFileInfo::exists(listPath));
    ASSERT_FALSE(markerInSettingsFile());
    {
        // The object is scoped so it is destroyed before the file checks below.
        const auto first = start();
        EXPECT_TRUE(first->loadError().isEmpty()) << first->loadError().toStdString();
        EXPECT_TRUE(first->CheckPassword(QStringLiteral("Administrator"), QStringLiteral("p")));
    }
    EXPECT_TRUE(QFileInfo::exists(listPath));
    EXPECT_TRUE(markerInSettingsFile());
    // the list is deleted: the next start refuses instead of bringing back the default password
    ASSERT_TRUE(QFile::remove(listPath));
    // After the list is removed, a later start has no users and refuses the default password. It
    // writes no file, and its error names both the path and the command that restores the list.
    const auto later = start();
    EXPECT_TRUE(later->Users.isEmpty());
    EXPECT_FALSE(later->Login(QStringLiteral("Administrator"), QStringLiteral("p")));
    EXPECT_FALSE(QFileInfo::exists(listPath));
    EXPECT_TRUE(later->loadError().contains(listPath)) << later->loadError().toStdString();
    EXPECT_TRUE(later->loadError().contains(QStringLiteral("pellorin-cli users reset-admin")));
}

TEST_F(InstallationStartTest, AnUnreadableListIsReportedWithTheWayBackAndKept)
{
    // This start's object is discarded at once; it is only there to write the list and the marker.
    start(); // first start
    ASSERT_TRUE(QFile::remove(listPath));
    // a folder in the list's place cannot be read as a file
    ASSERT_TRUE(QDir().mkpath(listPath));
    // The folder in the list's place makes the list exist but unreadable. The error still names
    // the recovery command, and the folder is left in place.
    const auto later = start();
    EXPECT_TRUE(later->Users.isEmpty());
    EXPECT_TRUE(later->loadError().contains(QStringLiteral("cannot be read"))) << later->loadError().toStdString();
    EXPECT_TRUE(later->loadError().contains(QStringLiteral("pellorin-cli users reset-admin")));
    EXPECT_TRUE(QFileInfo(listPath).isDir());
}

TEST_F(InstallationStartTest, AnExistingListWithoutTheMarkerKeepsWorkingAndGetsTheMarker)
{
    // an installation from before the marker: its list is proof of an earlier first start
    ASSERT_TRUE(TqnSecurity(listPath, QStringLiteral("p")).AddAccount(QStringLiteral("Bob"), QStringLiteral("1"),
                                                                       QStringLiteral("pw1")));
    // Built through the path constructor, which writes the list but does not touch the settings
    // file, so no marker exists yet.
    ASSERT_FALSE(markerInSettingsFile());
    {
        const auto upgraded = start();
        EXPECT_TRUE(upgraded->loadError().isEmpty());
        EXPECT_TRUE(upgraded->Login(QStringLiteral("Bob"), QStringLiteral("pw1")));
    }
    // The start found an existing list and recorded the marker for it.
    EXPECT_TRUE(markerInSettingsFile());
    // the other settings are kept
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("AdministratorDefaultPassword=p")));
    ASSERT_TRUE(QFile::remove(listPath));
    // With the marker now written, a missing list is refused as after any first start.
    EXPECT_FALSE(start()->loadError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(listPath));
}

TEST_F(InstallationStartTest, WithoutReadableSettingsNothingIsCreated)
{
    // no settings file: whether this is the first start cannot be known
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Bin/Pellorin XP.spf"))));
    // Without a settings file, Pellorin reports settingsLoaded false. Security then neither writes
    // a list nor creates the settings file.
    Pellorin = new TqnPellorin(tree.binFolder());
    ASSERT_FALSE(Pellorin->settingsLoaded());
    const TqnSecurity security;
    EXPECT_FALSE(QFileInfo::exists(listPath));
    EXPECT_TRUE(security.loadError().contains(QStringLiteral("pellorin-cli users reset-admin")));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("Bin/Pellorin XP.spf"))));
}

TEST_F(InstallationStartTest, ASettingOutsideItsFormStillAllowsTheFirstStart)
{
    // a later creation step fails, but the settings were read: the first start is known
    tree.writeFile(QStringLiteral("Bin/Pellorin XP.spf"), QStringLiteral("RefreshRate=500\nEuroDate=maybe\n"));
    Pellorin = new TqnPellorin(tree.binFolder());
    ASSERT_FALSE(Pellorin->creationError().isEmpty());
    const TqnSecurity security;
    EXPECT_TRUE(security.loadError().isEmpty()) << security.loadError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(listPath));
    EXPECT_TRUE(markerInSettingsFile());
}

TEST_F(SecurityTest, ResettingTheAdministratorKeepsTheOtherAccounts)
{
    {
        // Scoped so the object is gone before ResetAdministrator works on the file.
        TqnSecurity security(path, QStringLiteral("p"));
        ASSERT_TRUE(security.AddAccount(QStringLiteral("Bob"), QStringLiteral("20"), QStringLiteral("pw1")));
        // The Administrator's rights are lowered to 1 so the test can see the reset restore kAll.
        ASSERT_TRUE(security.ChangeRights(QStringLiteral("Administrator"), QStringLiteral("1")));
    }
    QString error;
    // ResetAdministrator is static and works on the file path alone; on failure it fills in the
    // error text.
    ASSERT_TRUE(TqnSecurity::ResetAdministrator(path, QStringLiteral("New1"), &error)) << error.toStdString();
    // With MissingList::Refuse and an empty default password, loading creates nothing, so only the
    // reset's result is seen.
    TqnSecurity after(path, {}, TqnSecurity::MissingList::Refuse);
    EXPECT_TRUE(after.Login(QStringLiteral("Administrator"), QStringLiteral("New1")));
    EXPECT_EQ(after.Rights, UserRights::kAll);
    EXPECT_FALSE(after.CheckPassword(QStringLiteral("Administrator"), QStringLiteral("p")));
    EXPECT_TRUE(after.CheckPassword(QStringLiteral("Bob"), QStringLiteral("pw1")));
    EXPECT_EQ(after.Users.first().section(u',', 0, 0), QStringLiteral("Administrator")); // in place
    // The reset stores a hash, never the plain new password.
    EXPECT_FALSE(readAll(path).contains(QStringLiteral("New1")));
}

TEST_F(SecurityTest, ResettingTheAdministratorRestoresAMissingOrUnreadableList)
{
    QString error;
    // missing: a new list with the Administrator alone
    ASSERT_TRUE(TqnSecurity::ResetAdministrator(path, QStringLiteral("New1"), &error)) << error.toStdString();
    // From no list at all, the reset writes a new one with a working Administrator.
    EXPECT_TRUE(TqnSecurity(path, {}, TqnSecurity::MissingList::Refuse).CheckPassword(QStringLiteral("Administrator"), QStringLiteral("New1")));
    // unreadable: moved aside, never overwritten, and a new list written
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    QString aside;
    // The fourth argument receives where the unreadable item was moved: the path with
    // ".unreadable" appended.
    ASSERT_TRUE(TqnSecurity::ResetAdministrator(path, QStringLiteral("New2"), &error, &aside)) << error.toStdString();
    EXPECT_EQ(aside, path + QStringLiteral(".unreadable"));
    EXPECT_TRUE(QFileInfo(aside).isDir());
    EXPECT_TRUE(TqnSecurity(path, {}, TqnSecurity::MissingList::Refuse).CheckPassword(QStringLiteral("Administrator"), QStringLiteral("New2")));
    // a blank password is refused
    EXPECT_FALSE(TqnSecurity::ResetAdministrator(path, QString(), &error));
    // A refused reset explains itself through the error text.
    EXPECT_FALSE(error.isEmpty());
}
