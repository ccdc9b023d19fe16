// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/SerialLineLock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {
#ifdef Q_OS_UNIX
QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return {};
}

bool alive(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

QString describe(qint64 pid)
{
    const QString name = processName(pid);
    return name.isEmpty() ? QStringLiteral("process %1").arg(pid) : QStringLiteral("process %1 (%2)").arg(pid).arg(name);
}

/// The process id on the first line of a lock file (ASCII, padded or not), 0 when none.
qint64 lockFilePid(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray first = f.read(64).split('\n').value(0).trimmed();
    bool ok = false;
    const qint64 pid = first.toLongLong(&ok);
    return ok ? pid : 0;
}

/// The holder of the flock on the device node, from the system's lock table (Linux only).
qint64 flockHolder(const QString &path)
{
#ifndef Q_OS_LINUX
    Q_UNUSED(path);
    return 0;
#else
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray id = QStringLiteral("%1:%2:%3")
                              .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(static_cast<qulonglong>(st.st_ino))
                              .toLatin1();
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 6 && f[1] == "FLOCK" && f[5] == id)
            return f[4].toLongLong();
    }
    return 0;
#endif
}
#endif
} // namespace

SerialLineLock::SerialLineLock() = default;

SerialLineLock::~SerialLineLock() { release(); }

QString SerialLineLock::lockFilePath(const QString &path)
{
    // The folders and the name in the order the Qt serial layer uses them, so both find one file.
    static const QStringList folders{QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"),
                                     QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
                                     QStringLiteral("/tmp"),             QStringLiteral("/var/tmp"),
                                     QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock")};
    // "/dev/ttyUSB0" -> "LCK..ttyUSB0", "/dev/pts/3" -> "LCK..pts_3", "/tmp/ttyV0" -> "LCK.._tmp_ttyV0"
    QString name = path.startsWith(QStringLiteral("/dev/")) ? path.mid(5) : path;
    name.replace(u'/', u'_');
    if (name.isEmpty())
        return {};
    for (const QString &folder : folders) {
        const QString file = folder + QStringLiteral("/LCK..") + name;
        const QFileInfo info(folder);
        if (info.isReadable() && (QFileInfo::exists(file) || info.isWritable()))
            return file;
    }
    return {};
}

QString SerialLineLock::holder(const QString &path)
{
#ifdef Q_OS_UNIX
    const QString file = lockFilePath(path);
    if (!file.isEmpty()) {
        const qint64 pid = lockFilePid(file);
        if (alive(pid))
            return describe(pid);
    }
    const qint64 pid = flockHolder(path);
    if (pid > 0)
        return describe(pid);
#else
    Q_UNUSED(path);
#endif
    return {};
}

bool SerialLineLock::acquire(const QString &path, int fd, bool lockFile, QString *error)
{
    release();
#ifdef Q_OS_UNIX
    const auto busy = [&](const QString &who) {
        if (error)
            *error = who.isEmpty() ? QStringLiteral("%1 is in use by another program").arg(path)
                                   : QStringLiteral("%1 is in use by %2").arg(path, who);
        release();
        return false;
    };
    // A live holder of the line's lock file, of this program or another, keeps it.
    const QString file = lockFilePath(path);
    if (!file.isEmpty() && alive(lockFilePid(file)))
        return busy(describe(lockFilePid(file)));
    if (fd < 0) {
        do {
            m_ownFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        } while (m_ownFd < 0 && errno == EINTR);
        if (m_ownFd < 0) {
            if (error)
                *error = qt_error_string(errno);
            return false;
        }
        fd = m_ownFd;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return busy(holder(path));
    if (lockFile && !file.isEmpty()) {
        m_lockFile = std::make_unique<QLockFile>(file);
        m_lockFile->setStaleLockTime(0); // never stolen for its age, only when its holder is gone
        if (!m_lockFile->tryLock(0)) {
            const QLockFile::LockError e = m_lockFile->error();
            m_lockFile.reset();
            if (e == QLockFile::LockFailedError)
                return busy(holder(path));
            // A lock folder this user may not write: the device lock still holds.
        }
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(fd);
    Q_UNUSED(lockFile);
    Q_UNUSED(error);
#endif
    return true;
}

void SerialLineLock::release()
{
    if (m_lockFile) {
        m_lockFile->unlock();
        m_lockFile.reset();
    }
#ifdef Q_OS_UNIX
    if (m_ownFd >= 0) {
        ::close(m_ownFd);
        m_ownFd = -1;
    }
#endif
}
