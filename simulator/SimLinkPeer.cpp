// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimLinkPeer.h"

#include "simulator/SimBus.h"

SimLinkPeer::SimLinkPeer(SimBus &bus)
    : m_bus(bus)
{
}

void SimLinkPeer::received(const QByteArray &bytes, InProcessLink &link)
{
    // No event loop runs the idle timer here: a long silence before these bytes ends whatever
    // unfinished frame came before them.
    if (m_sinceLast.isValid() && m_sinceLast.elapsed() >= m_bus.idleTimeoutMs())
        m_bus.idle();
    m_sinceLast.start();
    qint64 previousMs = 0;
    for (const TimedBytes &t : m_bus.receive(bytes)) {
        // reply() delays count from now and never run before the previous block's time.
        const qint64 dueMs = (t.dueUs + 999) / 1000;
        link.reply(t.bytes, static_cast<int>(std::max(previousMs, dueMs)));
        previousMs = dueMs;
    }
}
