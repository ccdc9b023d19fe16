// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/WatchTuner.h"

#include <algorithm>

namespace {

qint64 median(std::array<qint64, WatchTuner::kTrial> values)
{
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

void WatchTuner::record(qint64 waitNs)
{
    // the usual way's last kTrial waits before the trial, then the trial's
    const int first = kPeriod - 2 * kTrial;
    if (m_count >= kPeriod - kTrial)
        m_other[static_cast<size_t>(m_count - (kPeriod - kTrial))] = waitNs;
    else if (m_count >= first)
        m_usual[static_cast<size_t>(m_count - first)] = waitNs;
    if (++m_count < kPeriod)
        return;
    m_count = 0;
    if (static_cast<double>(median(m_other)) < static_cast<double>(median(m_usual)) * (1.0 - kMargin))
        m_watchUsual = !m_watchUsual;
}
