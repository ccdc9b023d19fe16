// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/PtyTransport.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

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
    return true;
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
