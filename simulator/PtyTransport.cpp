// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/PtyTransport.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <cctype>
#include <climits>
#include <dirent.h>
#include <sys/inotify.h>
#endif

PtyTransport::PtyTransport(SimBus &bus, QObject *parent)
    : SimTransport(bus, parent)
{
}

PtyTransport::~PtyTransport()
{
    closeAll();
}

void PtyTransport::closeAll()
{
    m_notifier.reset();
    m_watchNotifier.reset();
    if (m_watch >= 0)
        ::close(m_watch);
    m_watch = -1;
    if (!m_linkPath.isEmpty()) {
        // Remove the link only while it still names this line.
        if (QFileInfo(m_linkPath).symLinkTarget() == QFileInfo(m_slavePath).absoluteFilePath())
            QFile::remove(m_linkPath);
        m_linkPath.clear();
    }
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

bool PtyTransport::removeLine(QString &)
{
    closeAll();
    return true;
}

bool PtyTransport::restoreLine(QString &error)
{
    if (!open(m_requestedLink)) {
        error = m_error;
        return false;
    }
    return true;
}

bool PtyTransport::open(const QString &linkPath)
{
    closeAll();
    m_requestedLink = linkPath;
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    }
    const char *name = ::ptsname(m_master);
    m_slavePath = name ? QString::fromLocal8Bit(name) : QString();
    m_slave = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
    if (m_slave < 0) {
        m_error = QStringLiteral("cannot open the pseudo-terminal %1: %2").arg(m_slavePath, QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    }
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!linkPath.isEmpty()) {
        const QFileInfo existing(linkPath);
        if (existing.isSymLink()) {
            QFile::remove(linkPath);
        } else if (existing.exists()) {
            m_error = QStringLiteral("%1 exists and is not a symbolic link; not replacing it").arg(linkPath);
            closeAll();
            return false;
        }
        if (::symlink(name, QFile::encodeName(linkPath).constData()) != 0) {
            m_error = QStringLiteral("cannot create the link %1: %2").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno)));
            closeAll();
            return false;
        }
        m_linkPath = linkPath;
    }

    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyTransport::readMaster);

#ifdef __linux__
    // The simulator's own descriptor was opened before the watch: only the masters count.
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && ::inotify_add_watch(m_watch, name, IN_CLOSE) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }
    if (m_watch >= 0) {
        m_watchNotifier = std::make_unique<QSocketNotifier>(m_watch, QSocketNotifier::Read);
        connect(m_watchNotifier.get(), &QSocketNotifier::activated, this, &PtyTransport::readOpensAndCloses);
    }
#endif
    return true;
}

void PtyTransport::readOpensAndCloses()
{
#ifdef __linux__
    // inotify merges an event with an identical one still queued, so opens and closes cannot be
    // counted: a close only says "look again", and the look is at who holds the line now.
    alignas(inotify_event) char buffer[4096];
    bool closed = false;
    for (;;) {
        const ssize_t n = ::read(m_watch, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (const char *p = buffer; p < buffer + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            closed = closed || (e->mask & IN_CLOSE) != 0;
            p += sizeof(inotify_event) + e->len;
        }
    }
    int exclusive = 0;
    if (!closed || m_slave < 0 || ::ioctl(m_slave, TIOCGEXCL, &exclusive) != 0 || !exclusive || othersHoldLine())
        return;
    // the last master has gone: the line is free again, as a real one would be
    ::ioctl(m_slave, TIOCNXCL);
    // A master that opened the line meanwhile asked for the mode (as every master of the suite
    // does), perhaps before the clearing: it is its own again.
    if (othersHoldLine())
        ::ioctl(m_slave, TIOCEXCL);
#endif
}

bool PtyTransport::othersHoldLine() const
{
#ifdef __linux__
    // Every process's open descriptors, as /proc shows them (all of them to root; a user sees
    // their own processes, which is where a client of this simulator runs). The simulator's own
    // hold on the slave end does not count.
    const QByteArray slave = QFile::encodeName(m_slavePath);
    const QByteArray self = QByteArray::number(static_cast<qint64>(::getpid()));
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return true; // cannot tell: leave the mode alone
    bool held = false;
    while (!held) {
        const dirent *process = ::readdir(proc);
        if (!process)
            break;
        const QByteArray pid(process->d_name);
        if (pid.isEmpty() || !std::isdigit(static_cast<unsigned char>(pid.at(0))))
            continue;
        // in this process only another descriptor counts (a master run in-process)
        const QByteArray own = pid == self ? QByteArray::number(m_slave) : QByteArray();
        const QByteArray fdPath = "/proc/" + pid + "/fd";
        DIR *fds = ::opendir(fdPath.constData());
        if (!fds)
            continue;
        while (const dirent *fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.' || (!own.isEmpty() && own == fd->d_name))
                continue;
            char target[PATH_MAX];
            const QByteArray link = fdPath + '/' + fd->d_name;
            const ssize_t size = ::readlink(link.constData(), target, sizeof target);
            if (size == slave.size() && std::memcmp(target, slave.constData(), static_cast<size_t>(size)) == 0) {
                held = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return held;
#else
    return true;
#endif
}

void PtyTransport::readMaster()
{
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytesReceived(QByteArray(buffer, static_cast<qsizetype>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read; EIO cannot happen while the slave end is held open
    }
}

bool PtyTransport::sendNow(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The line is full (nobody reads it): the rest is lost, as on a real line.
        m_error = QStringLiteral("write to the pseudo-terminal failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}
