// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimTransport.h"

#include "simulator/SimBus.h"

SimTransport::SimTransport(SimBus &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    m_clock.start();
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_sendTimer, &QTimer::timeout, this, &SimTransport::sendDue);
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { m_bus.idle(); });
}

SimTransport::~SimTransport() = default;

void SimTransport::bytesReceived(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    const QList<TimedBytes> answers = m_bus.receive(bytes);
    for (const TimedBytes &t : answers)
        m_queue.append(Scheduled{nowUs + t.dueUs, t.bytes});
    m_idleTimer.start(m_bus.idleTimeoutMs());
    sendDue();
}

void SimTransport::sendDue()
{
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    QByteArray block;
    while (!m_queue.isEmpty() && m_queue.first().dueUs <= nowUs)
        block += m_queue.takeFirst().bytes;
    if (!block.isEmpty())
        sendNow(block);
    if (!m_queue.isEmpty()) {
        const qint64 waitUs = m_queue.first().dueUs - nowUs;
        m_sendTimer.start(static_cast<int>(std::max<qint64>(0, (waitUs + 999) / 1000)));
    }
}
