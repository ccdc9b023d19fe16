// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/WatchTuner.h"

#include <algorithm>
#include <sys/resource.h>

namespace {

qint64 median(std::array<qint64, WatchTuner::kTrial> values)
{
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

WatchTuner::WatchTuner(PreemptionCounter preemptions)
    : m_preemptions(preemptions ? std::move(preemptions) : PreemptionCounter(&WatchTuner::threadPreemptions))
{
    m_preemptedAtStart = m_preemptions();
}

long WatchTuner::threadPreemptions()
{
    rusage usage{};
#ifdef RUSAGE_THREAD
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
#else
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
#endif
    return usage.ru_nivcsw;
}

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
    const long preempted = m_preemptions();
    const bool busy = static_cast<double>(preempted - m_preemptedAtStart) > kMostPreemptedShare * kPeriod;
    m_preemptedAtStart = preempted;
    if (busy) {
        m_watchUsual = false;
        m_trying = false;
        return;
    }
    if (m_trying && static_cast<double>(median(m_other)) < static_cast<double>(median(m_usual)) * (1.0 - kMargin))
        m_watchUsual = !m_watchUsual;
    m_trying = true;
}
