// SPDX-License-Identifier: GPL-2.0-or-later
// Chooses, by measurement, how a link waits for an answer on a quick line: watching the line
// without sleeping, or sleeping until the system wakes the thread. Watching gets the answer
// sooner on a machine with a processor to spare; on a busy one it takes the processor that the
// answer's maker (the peer, the kernel's terminal work) needs, and the answer comes later. Which
// holds is found by trying: the link waits the way last measured faster and, every kPeriod
// waits, waits the other way for kTrial waits; when the median of those is shorter, by more than
// kMargin, than the median of the kTrial waits just before them, the other way becomes the usual
// one. The cost of trying is kTrial waits in kPeriod the slower way.
#pragma once

#include <QtGlobal>

#include <array>

class WatchTuner
{
public:
    static constexpr int kPeriod = 128;
    static constexpr int kTrial = 16;
    /// Share by which the other way must be faster to be taken.
    static constexpr double kMargin = 0.03;

    /// Whether the next wait watches.
    bool watching() const { return inTrial() ? !m_watchUsual : m_watchUsual; }
    /// A wait that ended with bytes, how long it took (ns), by the way watching() gave for it.
    void record(qint64 waitNs);
    /// Whether watching is the usual way now (for tests and traces).
    bool watchingUsually() const { return m_watchUsual; }

private:
    bool inTrial() const { return m_count >= kPeriod - kTrial; }

    bool m_watchUsual = false;
    int m_count = 0;
    std::array<qint64, kTrial> m_usual{};
    std::array<qint64, kTrial> m_other{};
};
