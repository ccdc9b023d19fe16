// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/InProcessLink.h"

#include <QThread>

InProcessLink::InProcessLink(LinkPeer *peer)
    : m_peer(peer)
{
    m_clock.start();
}

bool InProcessLink::open(qint32 baud, LinkParity parity, int stopBits)
{
    if (!m_openFailure.isEmpty()) {
        m_error = m_openFailure;
        return false;
    }
    m_baud = baud;
    m_parity = parity;
    m_stopBits = stopBits;
    m_open = true;
    m_error.clear();
    return true;
}

void InProcessLink::close()
{
    m_open = false;
    flush();
}

void InProcessLink::flush()
{
    m_pending.clear();
    m_ready.clear();
}

bool InProcessLink::write(const QByteArray &block)
{
    if (!m_open) {
        m_error = QStringLiteral("Port not open");
        return false;
    }
    m_written.append(block);
    if (m_peer)
        m_peer->received(block, *this);
    return true;
}

void InProcessLink::reply(const QByteArray &bytes, int delayMs)
{
    qint64 due = m_clock.elapsed() + std::max(0, delayMs);
    if (!m_pending.isEmpty())
        due = std::max(due, m_pending.last().dueMs);
    m_pending.append(Pending{due, bytes});
}

void InProcessLink::release() const
{
    const qint64 now = m_clock.elapsed();
    while (!m_pending.isEmpty() && m_pending.first().dueMs <= now)
        m_ready += m_pending.takeFirst().bytes;
}

qint64 InProcessLink::bytesAvailable() const
{
    release();
    return m_ready.size();
}

QByteArray InProcessLink::read(qint64 maxBytes)
{
    release();
    const QByteArray out = m_ready.left(maxBytes);
    m_ready.remove(0, out.size());
    return out;
}

bool InProcessLink::waitForReadyRead(int msecs)
{
    const qint64 before = bytesAvailable();
    if (m_pending.isEmpty()) {
        // Nothing is on its way: a silent device. Wait as a real line would, so that callers
        // waiting for a response time-out do not spin.
        if (before == 0 && msecs > 0)
            QThread::msleep(static_cast<unsigned long>(msecs));
        return before > 0;
    }
    // Sleep until the next block is due, but never past the caller's limit.
    const qint64 wait = m_pending.first().dueMs - m_clock.elapsed();
    if (wait > msecs) {
        QThread::msleep(static_cast<unsigned long>(std::max(0, msecs)));
        return bytesAvailable() > before;
    }
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
    return bytesAvailable() > before;
}

int InProcessLink::takeLineError()
{
    const int e = m_lineError;
    m_lineError = 0;
    return e;
}
