// SPDX-License-Identifier: GPL-2.0-or-later
// The timing of the chart recorder. The recorder takes at most one sample per tick of its draw
// timer; the timer's period is either a whole number of seconds (the pseudo update rate) or,
// for rate 0, the interval between two consecutive qualifying notices, measured once at each
// re-timing (at show, at Start, after a new rate). The time axis spans 200 such periods.
#pragma once

#include <QtGlobal>

class RecorderTiming
{
public:
    static constexpr int kVisibleSamples = 200;
    /// Shortest draw period in ms; a shorter measured interval is taken as this.
    static constexpr int kMinIntervalMs = 10;

    /// Milliseconds on a steady clock since its first use (the screens' tick count).
    static qint64 tickCount();

    int pseudoRate() const { return m_rate; }
    /// Stores the rate and asks for a re-timing at the next notice.
    void setPseudoRate(int seconds);
    void requestRetime() { m_pending = true; }
    bool retimePending() const { return m_pending; }
    /// Starts the measurement from `now`.
    void restart(qint64 nowMs) { m_last = nowMs; }

    struct Retime
    {
        int timerMs = 0;
        double spanSeconds = 0;
    };
    /// A qualifying notice at `nowMs`; true with the new timer period and time span when the
    /// recorder is re-timed by it.
    bool notice(qint64 nowMs, Retime &out);

    qint64 measuredInterval() const { return m_interval; }

private:
    int m_rate = 0;
    bool m_pending = false;
    qint64 m_last = 0;
    qint64 m_interval = 0;
};
