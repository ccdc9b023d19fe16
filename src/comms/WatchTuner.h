// SPDX-License-Identifier: GPL-2.0-or-later
// Chooses, by measurement, how a link waits for an answer on a quick line: watching the line
// without sleeping, or sleeping until the system wakes the thread. Watching gets the answer
// sooner on a machine with a processor to spare (waking a sleeping thread there costs about as
// much as the whole answer takes); on a busy machine it uses up the thread's share of the
// processor, the thread is put aside for other tasks later in the exchange, and the exchanges
// get slower although most waits look shorter. So what is measured is the whole exchange, from
// one request to the next (up to 20 ms; a longer one had the caller pause), and its mean, in
// which the exchanges that had the thread put aside count in full.
//
// The link exchanges the way last measured faster and, every kPeriod exchanges, the other way for
// kTrial exchanges; when the mean of those is shorter, by more than kMargin, than the mean of the
// kTrial exchanges just before them, the other way becomes the usual one. The cost of trying
// is kTrial exchanges in kPeriod the slower way. A period with more than kMostLong exchanges of
// kLongNs or more (the thread put aside for other tasks again and again: a busy machine) ends
// any watching and any trying until a period without them.
#pragma once

#include <QtGlobal>

#include <array>

class WatchTuner
{
public:
    static constexpr int kPeriod = 256;
    static constexpr int kTrial = 32;
    /// Share by which the other way must be faster to be taken.
    static constexpr double kMargin = 0.03;
    /// An exchange this long (ns) had the thread put aside; more than kMostLong in a period
    /// mean a busy machine.
    static constexpr qint64 kLongNs = 1'000'000;
    static constexpr int kMostLong = 2;

    /// Whether the waits of the next exchange watch.
    bool watching() const { return inTrial() && m_trying ? !m_watchUsual : m_watchUsual; }
    /// An exchange waited for by the way watching() gave for it, how long it took (ns).
    void record(qint64 exchangeNs);
    /// Whether watching is the usual way now (for tests and traces).
    bool watchingUsually() const { return m_watchUsual; }

private:
    bool inTrial() const { return m_count >= kPeriod - kTrial; }

    bool m_watchUsual = false;
    /// Whether this period tries the other way (not on a busy machine).
    bool m_trying = true;
    int m_count = 0;
    int m_long = 0;
    std::array<qint64, kTrial> m_usual{};
    std::array<qint64, kTrial> m_other{};
};
