// SPDX-License-Identifier: GPL-2.0-or-later
// The save rule, for every kind of file the programs save: the helper save_loop saves one kind
// once into a folder where something else stands at the file's name - a pipe, a device node, a
// read-only file, a symbolic link inside or outside the shared site folder - or a writable file
// of a given mode. A save writes regular files and nothing else, never through a link, and keeps
// the old file's mode (a new one takes the umask's).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
const QByteArray kOld = QByteArrayLiteral("old content\r\n");

struct HelperRun
{
    int exitCode = -1;
    QString err;
};

HelperRun saveOnce(const QString &kind, const QString &folder, const QString &siteFolder = {})
{
    QProcess helper;
    if (!siteFolder.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELLORIN_DATA_DIR"), siteFolder);
        helper.setProcessEnvironment(env);
    }
    helper.start(QStringLiteral(SAVE_LOOP), {kind, folder, QStringLiteral("once")});
    HelperRun r;
    if (!helper.waitForStarted(30000))
        return r;
    if (!helper.waitForFinished(60000)) {
        helper.kill();
        helper.waitForFinished(5000);
        r.err = QStringLiteral("save_loop hung");
        return r;
    }
    r.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    r.err = QString::fromLocal8Bit(helper.readAllStandardError());
    return r;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>");
}

mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool writeFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile f(path);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    f.close();
    return ok && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

/// The names of the files one save of `kind` writes into an empty folder.
QStringList namesOf(const QString &kind)
{
    QTemporaryDir dir;
    const HelperRun r = saveOnce(kind, dir.path());
    if (r.exitCode != 0)
        return {};
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.removeAll(QStringLiteral("versions.txt")); // read by the settings, not saved
    return names;
}

/// The process umask set for the life of the object (inherited by the helper).
class Umask
{
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_old;
};

class SaveRule : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kind = QString::fromLatin1(GetParam());
        names = namesOf(kind);
        ASSERT_FALSE(names.isEmpty()) << "a save of " << GetParam() << " writes no file";
        folder = dir.path() + QStringLiteral("/save/");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    bool isUserList() const { return kind == u"user-list"; }

    QTemporaryDir dir;
    QString kind;
    QStringList names;
    QString folder;
};
} // namespace

TEST_P(SaveRule, RefusesPipesAndDeviceNodesAndLeavesThem)
{
    // A pipe for everybody; a device node (the null device's numbers, made in the scratch folder)
    // where the test may make one.
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "device node" : "pipe");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        bool made = true;
        for (const QString &name : std::as_const(names)) {
            const QByteArray path = QFile::encodeName(folder + name);
            made = made && (device ? ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) : ::mkfifo(path.constData(), 0666)) == 0;
        }
        if (!made) {
            ASSERT_TRUE(device) << "cannot make a pipe";
            continue; // not allowed to make device nodes here
        }
        const HelperRun r = saveOnce(kind, folder);
        EXPECT_NE(r.exitCode, 0) << "the save went through";
        for (const QString &name : std::as_const(names)) {
            const mode_t mode = modeOf(folder + name);
            EXPECT_TRUE(device ? S_ISCHR(mode) : S_ISFIFO(mode)) << qPrintable(name) << " was replaced";
        }
        EXPECT_TRUE(r.err.isEmpty() || r.err.contains(QStringLiteral("not a regular file"))) << qPrintable(r.err);
    }
}

TEST_P(SaveRule, RefusesAReadOnlyFileAndLeavesItReadOnly)
{
    for (const QString &name : std::as_const(names))
        ASSERT_TRUE(writeFile(folder + name, kOld, 0444));
    const HelperRun r = saveOnce(kind, folder);
    EXPECT_NE(r.exitCode, 0) << "the save went through";
    for (const QString &name : std::as_const(names)) {
        EXPECT_EQ(contentOf(folder + name), kOld) << qPrintable(name);
        EXPECT_EQ(modeOf(folder + name) & 07777, 0444u) << qPrintable(name);
    }
}

TEST_P(SaveRule, KeepsTheOldFilesModeAndGivesANewOneTheUmasks)
{
    const Umask mask(027);
    // A new file: 0666 less the umask. An existing one: its own mode (0664 is neither 0600 nor
    // what the umask gives). The user list has a mode of its own.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing file 0664" : "new file, umask 027");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (existing) {
            for (const QString &name : std::as_const(names))
                ASSERT_TRUE(writeFile(folder + name, kOld, 0664));
        }
        const HelperRun r = saveOnce(kind, folder);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // the user list: private, or shared with the group when it was (never with others)
        const mode_t expected = isUserList() ? (existing ? 0660 : 0600) : existing ? 0664 : 0640;
        for (const QString &name : std::as_const(names)) {
            EXPECT_TRUE(S_ISREG(modeOf(folder + name))) << qPrintable(name);
            EXPECT_EQ(modeOf(folder + name) & 07777, expected) << qPrintable(name);
            EXPECT_NE(contentOf(folder + name), kOld) << qPrintable(name);
        }
    }
}

TEST_P(SaveRule, ReplacesALinkOutsideTheSiteFolderWithoutWritingThroughIt)
{
    const QString victim = dir.path() + QStringLiteral("/victim");
    ASSERT_TRUE(writeFile(victim, kOld, 0644));
    for (const QString &name : std::as_const(names))
        ASSERT_TRUE(QFile::link(victim, folder + name));
    const HelperRun r = saveOnce(kind, folder);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(contentOf(victim), kOld);
    EXPECT_EQ(modeOf(victim) & 07777, 0644u);
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(S_ISREG(modeOf(folder + name))) << qPrintable(name) << " is still a link";
}

TEST_P(SaveRule, RefusesALinkInTheSiteFolder)
{
    // The save goes into the site data folder itself, where the settings live.
    const QString site = dir.path() + QStringLiteral("/site");
    const QString inSite = site + u'/';
    ASSERT_TRUE(QDir().mkpath(inSite));
    const QString victim = dir.path() + QStringLiteral("/victim");
    ASSERT_TRUE(writeFile(victim, kOld, 0644));
    for (const QString &name : std::as_const(names))
        ASSERT_TRUE(QFile::link(victim, inSite + name));
    const HelperRun r = saveOnce(kind, inSite, site);
    EXPECT_NE(r.exitCode, 0) << "the save went through";
    EXPECT_EQ(contentOf(victim), kOld);
    EXPECT_EQ(modeOf(victim) & 07777, 0644u);
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(S_ISLNK(modeOf(inSite + name))) << qPrintable(name);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SaveRule,
                         ::testing::Values("settings", "operations-log", "network", "user-list", "configuration-table",
                                           "signature", "log", "export-text", "export-workbook", "fluid-table",
                                           "meter-settings"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });
