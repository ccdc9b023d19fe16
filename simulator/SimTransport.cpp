// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimTransport.h"

#include "simulator/SimBus.h"

SimTransport::SimTransport(SimBus &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // The clock gives every scheduled answer an absolute time in microseconds since construction.
    m_clock.start();
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setTimerType(Qt::PreciseTimer);
    // This single-shot timer is re-armed by sendDue for the first queued entry that is not yet
    // due.
    connect(&m_sendTimer, &QTimer::timeout, this, &SimTransport::sendDue);
    m_idleTimer.setSingleShot(true);
    // The idle timer restarts on every received chunk. If no bytes arrive within idleTimeoutMs,
    // the bus drops its unfinished frame.
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { m_bus.idle(); });
}

SimTransport::~SimTransport() = default;

bool SimTransport::unplug(QString &error)
{
    if (!plugged()) {
        error = QStringLiteral("the line is already unplugged");
        return false;
    }
    // Queued answers are cleared before the line goes, so nothing is sent to a removed line.
    lineReset();
    return removeLine(error);
}

bool SimTransport::plug(QString &error)
{
    if (plugged()) {
        error = QStringLiteral("the line is already plugged in");
        return false;
    }
    return restoreLine(error);
}

bool SimTransport::removeLine(QString &error)
{
    error = QStringLiteral("this line cannot be unplugged by the simulator");
    return false;
}

bool SimTransport::restoreLine(QString &error)
{
    error = QStringLiteral("this line cannot be plugged in by the simulator");
    return false;
}

QList<TimedBytes> SimTransport::answer(const QByteArray &bytes)
{
    return m_bus.receive(bytes);
}

void SimTransport::lineReset()
{
    m_queue.clear();
    m_sendTimer.stop();
    m_unplugWhenSent = false;
    m_bus.idle();
}

void SimTransport::bytesReceived(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    QList<TimedBytes> answers = answer(bytes);
    if (m_unplugMidAnswer && !answers.isEmpty()) {
        // keep the first half of what this request brings, then the line goes
        m_unplugMidAnswer = false;
        m_unplugWhenSent = true;
        qsizetype total = 0;
        for (const TimedBytes &t : std::as_const(answers))
            total += t.bytes.size();
        // For example, answers of 3 and 6 bytes total 9, so keep is 4: all 3 bytes of the first
        // and 1 byte of the second. A 1-byte answer still keeps its byte.
        qsizetype keep = std::max<qsizetype>(1, total / 2);
        QList<TimedBytes> half;
        for (const TimedBytes &t : std::as_const(answers)) {
            if (keep <= 0)
                break;
            half.append(TimedBytes{t.dueUs, t.bytes.left(keep)});
            keep -= half.last().bytes.size();
        }
        answers = half;
    }
    for (const TimedBytes &t : std::as_const(answers))
        m_queue.append(Scheduled{nowUs + t.dueUs, t.bytes});
    m_idleTimer.start(m_bus.idleTimeoutMs());
    sendDue();
}

void SimTransport::sendDue()
{
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    QByteArray block;
    // Entries are taken from the front while they are due, and their bytes are joined so they go
    // out in one sendNow call.
    while (!m_queue.isEmpty() && m_queue.first().dueUs <= nowUs)
        block += m_queue.takeFirst().bytes;
    if (!block.isEmpty())
        sendNow(block);
    if (!m_queue.isEmpty()) {
        const qint64 waitUs = m_queue.first().dueUs - nowUs;
        // The wait rounds up to whole milliseconds, so 1500 us becomes 2 ms, so the timer never
        // fires early.
        m_sendTimer.start(static_cast<int>(std::max<qint64>(0, (waitUs + 999) / 1000)));
    } else if (m_unplugWhenSent) {
        m_unplugWhenSent = false;
        QString error;
        if (!unplug(error))
            m_error = error;
    }
}
