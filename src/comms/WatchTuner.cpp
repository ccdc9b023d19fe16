// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/WatchTuner.h"

#include <algorithm>

namespace {

/// The mean: a long exchange counts in full (the thread was put aside for another task), unlike
/// in a median, because that is where watching on a busy machine loses its time.
qint64 mean(const std::array<qint64, WatchTuner::kTrial> &values)
{
    qint64 sum = 0;
    for (qint64 v : values)
        sum += v;
    return sum / static_cast<qint64>(values.size());
}

} // namespace

void WatchTuner::record(qint64 exchangeNs)
{
    // the usual way's last kTrial exchanges before the trial, then the trial's
    const int first = kPeriod - 2 * kTrial;
    if (m_count >= kPeriod - kTrial)
        m_other[static_cast<size_t>(m_count - (kPeriod - kTrial))] = exchangeNs;
    else if (m_count >= first)
        m_usual[static_cast<size_t>(m_count - first)] = exchangeNs;
    if (exchangeNs >= kLongNs)
        ++m_long;
    if (++m_count < kPeriod)
        return;
    m_count = 0;
    const bool busy = m_long > kMostLong;
    m_long = 0;
    if (busy) {
        m_watchUsual = false;
        m_trying = false;
        return;
    }
    const bool tried = m_trying;
    m_trying = true;
    if (tried && static_cast<double>(mean(m_other)) < static_cast<double>(mean(m_usual)) * (1.0 - kMargin))
        m_watchUsual = !m_watchUsual;
}
