// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/SafeSave.h"

#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
QString quoted(const QString &path) { return u'"' + QDir::toNativeSeparators(path) + u'"'; }

QString canonicalFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder;
}

#ifdef Q_OS_UNIX
QFileDevice::Permissions toPermissions(mode_t mode)
{
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IXUSR)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IXGRP)
        p |= QFileDevice::ExeGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    if (mode & S_IXOTH)
        p |= QFileDevice::ExeOther;
    return p;
}

mode_t toMode(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser))
        m |= S_IRUSR;
    if (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser))
        m |= S_IWUSR;
    if (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

mode_t processUmask()
{
    // Read without changing it where the system tells it (another thread may create files).
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

QString kindOf(mode_t mode)
{
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("not a regular file");
}

/// What stands at the path now (the link itself, not its target).
enum class Found { Nothing, Regular, Link, Other, Unknown };

Found look(const QByteArray &path, struct stat &st)
{
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT ? Found::Nothing : Found::Unknown;
    if (S_ISLNK(st.st_mode))
        return Found::Link;
    return S_ISREG(st.st_mode) ? Found::Regular : Found::Other;
}

bool readOnly(const QByteArray &path, const struct stat &st)
{
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true; // also for root, whom access() would let write
    return ::access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}
#endif

void logRefusal(const QString &text)
{
    qWarning("%s", qPrintable(text));
    if (NotificationLog) {
        // an operations-log key is one line before its first "="
        QString key = text;
        key.replace(u'\n', u' ').replace(u'=', u'_');
        NotificationLog->AddEntry(key);
    }
}
} // namespace

SafeSave::SafeSave(const QString &path)
    : m_path(path)
{
}

SafeSave::~SafeSave() { cancel(); }

bool SafeSave::inSiteFolder(const QString &path)
{
    QStringList sites{TqnPellorin::siteDataFolder()};
    if (Pellorin && Pellorin->usesSiteDataFolder())
        sites << Pellorin->DataFolder;
    const QString folder = canonicalFolder(path);
    for (const QString &site : std::as_const(sites)) {
        const QString canonical = QFileInfo(site).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        if (folder == canonical || folder.startsWith(canonical + u'/'))
            return true;
    }
    return false;
}

QFileDevice::Permissions SafeSave::defaultPermissions()
{
#ifdef Q_OS_UNIX
    return toPermissions(0666 & ~processUmask());
#else
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
           | QFileDevice::ReadGroup | QFileDevice::ReadOther;
#endif
}

QString SafeSave::checkTarget(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("No file name was given; nothing was saved.");
    if (path.endsWith(u'/') || QDir::toNativeSeparators(path).endsWith(QDir::separator()))
        return QStringLiteral("Cannot save %1: it names a folder, not a file; nothing was written.").arg(quoted(path));
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st{};
    switch (look(native, st)) {
    case Found::Nothing:
        return {};
    case Found::Unknown:
        return QStringLiteral("Cannot save %1: %2.").arg(quoted(path), qt_error_string(errno));
    case Found::Other:
        return QStringLiteral("Cannot save %1: it is %2, not a regular file; nothing was written.")
            .arg(quoted(path), kindOf(st.st_mode));
    case Found::Link:
        if (inSiteFolder(path)) {
            const QString text = QStringLiteral("Cannot save %1: it is a symbolic link in the shared site folder, "
                                                "which is never written through; nothing was written.")
                                     .arg(quoted(path));
            logRefusal(text);
            return text;
        }
        return {}; // the link itself is replaced by the new file
    case Found::Regular:
        if (readOnly(native, st))
            return QStringLiteral("%1 is read-only; nothing was saved.").arg(quoted(path));
        return {};
    }
    return {};
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("Cannot save %1: it is not a regular file; nothing was written.").arg(quoted(path));
    if (info.exists() && !info.isWritable())
        return QStringLiteral("%1 is read-only; nothing was saved.").arg(quoted(path));
    return {};
#endif
}

bool SafeSave::begin()
{
    cancel();
    m_error = checkTarget(m_path);
    if (!m_error.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    const QFileInfo info(m_path);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                           + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file exclusively, private to its owner until commit() sets its mode.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = QStringLiteral("Cannot create file %1. %2").arg(quoted(m_path), qt_error_string(errno));
        return false;
    }
    m_fd = fd;
    m_temporary = QFile::decodeName(pattern);
    return true;
#else
    m_temporary = m_path + QStringLiteral(".part");
    QFile::remove(m_temporary);
    QFile f(m_temporary);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = QStringLiteral("Cannot create file %1. %2").arg(quoted(m_path), f.errorString());
        m_temporary.clear();
        return false;
    }
    return true;
#endif
}

bool SafeSave::write(const QByteArray &bytes)
{
    if (m_temporary.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = QStringLiteral("Cannot write file %1. %2").arg(quoted(m_path), qt_error_string(errno));
            return false;
        }
        done += n;
    }
    return true;
#else
    QFile f(m_temporary);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size()) {
        m_error = QStringLiteral("Cannot write file %1. %2").arg(quoted(m_path), f.errorString());
        return false;
    }
    return true;
#endif
}

bool SafeSave::commit()
{
    if (m_temporary.isEmpty()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Cannot save %1: the save was not started.").arg(quoted(m_path));
        return false;
    }
    // The target may have changed while the content was written.
    m_error = checkTarget(m_path);
    if (!m_error.isEmpty()) {
        cancel();
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(m_path);
    const QByteArray temporary = QFile::encodeName(m_temporary);
    struct stat old{};
    const bool replacing = look(native, old) == Found::Regular;
    mode_t mode = toMode(defaultPermissions());
    if (m_fixedMode)
        mode = toMode(*m_fixedMode);
    else if (replacing)
        mode = old.st_mode & 07777;
    if (replacing) {
        // The old file's group (a member may set a group of its own); its owner only for root.
        if (::fchown(m_fd, ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0)
            (void)::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
    }
    // A writer may have replaced the temporary file by its own name (a workbook library).
    struct stat written{};
    struct stat named{};
    if (::fstat(m_fd, &written) != 0 || ::lstat(temporary.constData(), &named) != 0 || written.st_ino != named.st_ino
        || written.st_dev != named.st_dev) {
        m_error = QStringLiteral("Cannot save %1: its temporary file was replaced while it was written.").arg(quoted(m_path));
        cancel();
        return false;
    }
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) {
        m_error = QStringLiteral("Cannot write file %1. %2").arg(quoted(m_path), qt_error_string(errno));
        cancel();
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    if (::rename(temporary.constData(), native.constData()) != 0) {
        m_error = QStringLiteral("Cannot write file %1. %2").arg(quoted(m_path), qt_error_string(errno));
        cancel();
        return false;
    }
    m_temporary.clear();
    return true;
#else
    QSaveFile target(m_path);
    QFile part(m_temporary);
    bool ok = part.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly);
    if (ok) {
        if (m_fixedMode)
            target.setPermissions(*m_fixedMode);
        ok = target.write(part.readAll()) >= 0 && target.commit();
    }
    if (!ok)
        m_error = QStringLiteral("Cannot write file %1. %2").arg(quoted(m_path), target.errorString());
    part.close();
    cancel();
    return ok;
#endif
}

void SafeSave::cancel()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
#endif
    if (!m_temporary.isEmpty()) {
        QFile::remove(m_temporary);
        m_temporary.clear();
    }
}

bool SafeSave::writeBytes(const QString &path, const QByteArray &bytes, QString *error,
                          std::optional<QFileDevice::Permissions> permissions)
{
    SafeSave save(path);
    if (permissions)
        save.setPermissions(*permissions);
    const bool ok = save.begin() && save.write(bytes) && save.commit();
    if (!ok && error)
        *error = save.error();
    return ok;
}

bool SafeSave::openStream(QFile &file, const QString &path, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (const QString refused = checkTarget(path); !refused.isEmpty())
        return fail(refused);
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st{};
    if (look(native, st) == Found::Link && ::unlink(native.constData()) != 0)
        return fail(QStringLiteral("Cannot replace the link %1. %2").arg(quoted(path), qt_error_string(errno)));
    // O_NOFOLLOW: a link planted since the check is not followed; O_NONBLOCK: a FIFO planted
    // since the check does not hang the open, and is refused below.
    const mode_t mode = toMode(defaultPermissions());
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return fail(QStringLiteral("Cannot create file %1. %2").arg(quoted(path), qt_error_string(errno)));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("Cannot save %1: it is not a regular file; nothing was written.").arg(quoted(path)));
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(QStringLiteral("Cannot write file %1. %2").arg(quoted(path), qt_error_string(e)));
    }
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(QStringLiteral("Cannot write file %1. %2").arg(quoted(path), file.errorString()));
    }
    return true;
#else
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot create file %1. %2").arg(quoted(path), file.errorString()));
    return true;
#endif
}
