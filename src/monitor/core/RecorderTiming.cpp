// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/RecorderTiming.h"

#include <QElapsedTimer>

#include <algorithm>

qint64 RecorderTiming::tickCount()
{
    // The timer is started on the first call, so all tick counts measure from that moment; C++
    // makes this one-time initialisation thread-safe.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void RecorderTiming::setPseudoRate(int seconds)
{
    m_rate = seconds;
    m_pending = true;
}

bool RecorderTiming::notice(qint64 nowMs, Retime &out)
{
    if (nowMs < m_last) {
        m_last = nowMs; // the tick counter wrapped: measure again from here
        // Returning false leaves any pending re-timing for the next notice, when a real interval
        // can be measured.
        return false;
    }
    // The interval is measured at every notice, even when no re-timing is pending, so
    // measuredInterval() stays current.
    m_interval = nowMs - m_last;
    m_last = nowMs;
    if (!m_pending)
        return false;
    m_pending = false;
    // Example for rate 0: a measured interval of 250 ms gives a 250 ms timer and a span of 250 ×
    // 200 / 1000 = 50 s, and 3 ms is raised to 10 ms. The one-day cap keeps the value within an
    // int. Rate 5 gives 5000 ms and a span of 1000 s.
    if (m_rate < 1) {
        const qint64 ms = std::max<qint64>(m_interval, kMinIntervalMs);
        out.timerMs = static_cast<int>(std::min<qint64>(ms, 24LL * 3600 * 1000));
        out.spanSeconds = out.timerMs * double(kVisibleSamples) / 1000.0;
    } else {
        out.timerMs = m_rate * 1000;
        out.spanSeconds = m_rate * double(kVisibleSamples);
    }
    return true;
}
