// SPDX-License-Identifier: GPL-2.0-or-later
// pellorin-cli in a site installation: a site data folder owned by root and shared by a group
// (set-group-id, group-writable), used by a second account of that group. The program runs as
// that account (the nobody account with the group nogroup), so these tests need root and are
// skipped otherwise. Also the file commands' refusals that need no second account.
#include "CliProcess.h"
#include "InstallTree.h"
#include "app/core/TqnSecurity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t kMember = 65534; // nobody
constexpr gid_t kGroup = 65534;  // nogroup: the site's group here

mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CliSite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "runs pellorin-cli as a second account of the site's group: needs root";
        ASSERT_TRUE(tree.isValid());
        // the installation is root's and readable by all, as one under /opt
        ASSERT_EQ(::chmod(QFile::encodeName(tree.root()).constData(), 0755), 0);
        QDirIterator files(tree.root(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            ASSERT_EQ(::chmod(QFile::encodeName(files.next()).constData(), 0644), 0);
        site = tree.path(QStringLiteral("site/"));
        ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("User")));
        for (const QString &folder : {site, site + QStringLiteral("User")}) {
            const QByteArray native = QFile::encodeName(folder);
            ASSERT_EQ(::chown(native.constData(), 0, kGroup), 0);
            ASSERT_EQ(::chmod(native.constData(), 02775), 0);
        }
        // the administrator (root) sets up the list
        const CliRun reset = run(false, {QStringLiteral("users"), QStringLiteral("reset-admin")}, "Admin1\nAdmin1\n");
        ASSERT_EQ(reset.exitCode, 0) << qPrintable(reset.err);
        // a configuration saved by the configurator in the site folder
        kct = site + QStringLiteral("User/Valve.kct");
        ASSERT_TRUE(QFile::copy(tree.path(QStringLiteral("Templates/Standard/Nemorak 3 03.20.stf")), kct));
        ASSERT_EQ(::chown(QFile::encodeName(kct).constData(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(kct).constData(), 0664), 0);
    }

    /// pellorin-cli in the installation with the site folder, as root or as the member.
    CliRun run(bool member, const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELLORIN_DATA_DIR"), site);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(tree.binFolder());
        if (member) {
            p.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kMember) != 0)
                    ::_exit(126);
            });
        }
        p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), args);
        CliRun r;
        if (!p.waitForStarted(10000))
            return r;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QString list() const { return site + QStringLiteral("userlist.pwd"); }

    InstallTree tree;
    QString site;
    QString kct;
};
} // namespace

TEST_F(CliSite, TheUserListKeepsItsGroupModeSoEveryMemberCanLogIn)
{
    EXPECT_EQ(modeOf(list()) & 07777, 0660u);
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(list()).constData(), &st), 0);
    EXPECT_EQ(st.st_gid, kGroup);
    // the member reads it: a command with a right goes through with the Administrator's password
    const CliRun set = run(true, {QStringLiteral("set"), kct, QStringLiteral("TAG_NO=FV-7"), QStringLiteral("--user"),
                                  QStringLiteral("Administrator"), QStringLiteral("--password-fd"), QStringLiteral("0")},
                           "Admin1\n");
    EXPECT_EQ(set.exitCode, 0) << qPrintable(set.err);
    EXPECT_EQ(modeOf(kct) & 07777, 0664u) << "the configuration keeps its mode";
}

TEST_F(CliSite, AMemberIsRefusedAResetWithoutTheAdministratorPassword)
{
    const QByteArray before = bytesOf(list());
    const CliRun refused = run(true, {QStringLiteral("users"), QStringLiteral("reset-admin")}, "guess\nMine1\nMine1\n");
    EXPECT_EQ(refused.exitCode, 5) << qPrintable(refused.out);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("root, the owner of the site folder (root)"))) << qPrintable(refused.err);
    EXPECT_EQ(bytesOf(list()), before) << "the list was changed";

    // with the current Administrator password it is the administrator's own change
    const CliRun allowed = run(true, {QStringLiteral("users"), QStringLiteral("reset-admin")}, "Admin1\nMine2\nMine2\n");
    EXPECT_EQ(allowed.exitCode, 0) << qPrintable(allowed.err);
    EXPECT_EQ(modeOf(list()) & 07777, 0660u);
    TqnSecurity after(list(), {}, TqnSecurity::MissingList::Refuse);
    EXPECT_TRUE(after.CheckPassword(TqnSecurity::administratorName(), QStringLiteral("Mine2")));
}

TEST_F(CliSite, CommandsThatChangeADeviceOrASiteFileNeedAUserWithTheRight)
{
    // a technician who may check health only
    {
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        TqnSecurity accounts(list(), {}, TqnSecurity::MissingList::Refuse);
        ASSERT_TRUE(accounts.AddAccount(QStringLiteral("Tech"), QStringLiteral("20"), QStringLiteral("Tech1")));
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
    }
    const QByteArray kctBefore = bytesOf(kct);
    struct Case
    {
        const char *name;
        QStringList args;
        QByteArray input;
        int status;
        const char *message;
    };
    const QStringList asTech{QStringLiteral("--user"), QStringLiteral("Tech"), QStringLiteral("--password-fd"), QStringLiteral("0")};
    const QStringList asAdmin{QStringLiteral("--user"), QStringLiteral("Administrator"), QStringLiteral("--password-fd"),
                              QStringLiteral("0")};
    const QStringList setTag{QStringLiteral("set"), kct, QStringLiteral("TAG_NO=FV-9")};
    const QStringList write{QStringLiteral("write"), QStringLiteral("TAG_NO=FV-9"), QStringLiteral("--device"),
                            QStringLiteral("/dev/null")};
    const Case cases[] = {
        {"set without a user", setTag, {}, 5, "right \"Files\""},
        {"set by a user without the right", setTag + asTech, "Tech1\n", 5, "lacks the right \"Files\""},
        {"set with a wrong password", setTag + asAdmin, "Admin2\n", 5, "wrong user name or password"},
        {"write without a user", write, {}, 5, "right \"Configure Nemorak\""},
        {"apply without a user", {QStringLiteral("apply"), kct, QStringLiteral("--device"), QStringLiteral("/dev/null")}, {}, 5,
         "right \"Configuration Transfer\""},
        {"signature without a user", {QStringLiteral("signature"), QStringLiteral("--ramp")}, {}, 5, "right \"Test Performance\""},
        {"network-demo without a user", {QStringLiteral("network-demo"), QStringLiteral("--device"), QStringLiteral("/dev/ttyS9")}, {}, 5,
         "right \"Network\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = run(true, c.args, c.input);
        EXPECT_EQ(r.exitCode, c.status) << qPrintable(r.out) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(u'\n'), 1) << qPrintable(r.err);
    }
    EXPECT_EQ(bytesOf(kct), kctBefore) << "a refused set changed the file";

    // read-only commands need nobody; a file of the member's own outside the site folder neither
    EXPECT_EQ(run(true, {QStringLiteral("get"), kct, QStringLiteral("TAG_NO")}).exitCode, 0);
    const QString own = tree.path(QStringLiteral("own/"));
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kMember, kGroup), 0);
    const CliRun copy = run(true, {QStringLiteral("set"), own + QStringLiteral("Valve.kct"), QStringLiteral("TAG_NO=FV-3")});
    EXPECT_NE(copy.exitCode, 5) << qPrintable(copy.err);
    // root (the owner of the site folder) runs everything as before
    EXPECT_EQ(run(false, setTag).exitCode, 0);
}
