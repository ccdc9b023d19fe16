// SPDX-License-Identifier: GPL-2.0-or-later
// Chooses, by measurement, how a link waits for an answer on a quick line: watching the line
// without sleeping, or sleeping until the system wakes the thread. Watching gets the answer
// sooner on a machine with a processor to spare (waking a sleeping thread there costs about as
// much as the whole answer takes); on a busy machine it takes the processor that others, the
// answer's maker among them, need, and the whole exchange gets slower.
//
// So the link sleeps while its thread is being preempted (more than one wait in
// kMostPreemptedShare of a period is put aside for another task: the machine is busy), and
// otherwise waits the way last measured faster: every kPeriod waits it waits the other way for
// kTrial waits, and when the median of those is shorter, by more than kMargin, than the median of
// the kTrial waits just before them, the other way becomes the usual one. The cost of trying is
// kTrial waits in kPeriod the slower way.
#pragma once

#include <QtGlobal>

#include <array>
#include <functional>

class WatchTuner
{
public:
    static constexpr int kPeriod = 128;
    static constexpr int kTrial = 16;
    /// Share by which the other way must be faster to be taken.
    static constexpr double kMargin = 0.03;
    /// Preemptions of the thread per wait, over a period, from which the machine counts as busy.
    static constexpr double kMostPreemptedShare = 1.0 / 16;

    /// Counts how often the calling thread has been preempted so far (any origin; only
    /// differences are used).
    using PreemptionCounter = std::function<long()>;

    /// `preemptions`: the count to watch (by default the thread's involuntary context switches).
    explicit WatchTuner(PreemptionCounter preemptions = {});

    /// Whether the next wait watches.
    bool watching() const { return inTrial() && m_trying ? !m_watchUsual : m_watchUsual; }
    /// A wait that ended with bytes, how long it took (ns), by the way watching() gave for it.
    void record(qint64 waitNs);
    /// Whether watching is the usual way now (for tests and traces).
    bool watchingUsually() const { return m_watchUsual; }

    /// The involuntary context switches of the calling thread (of the process where the system
    /// counts none per thread).
    static long threadPreemptions();

private:
    bool inTrial() const { return m_count >= kPeriod - kTrial; }

    PreemptionCounter m_preemptions;
    long m_preemptedAtStart = 0;
    bool m_watchUsual = false;
    /// Whether this period tries the other way (not while the machine is busy).
    bool m_trying = true;
    int m_count = 0;
    std::array<qint64, kTrial> m_usual{};
    std::array<qint64, kTrial> m_other{};
};
