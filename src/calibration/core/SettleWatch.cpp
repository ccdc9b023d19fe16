// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/SettleWatch.h"

#include <cstdlib>

SettleWatch::SettleWatch(qint64 settleMs, int tolerance)
    : m_settleMs(settleMs)
    , m_tolerance(tolerance)
{
}

void SettleWatch::start(qint64 nowMs)
{
    m_driveMs = nowMs;
    m_counter = 0;
    m_phase = Phase::Settle;
}

SettleWatch::Result SettleWatch::feed(const QList<qint32> &readings, qint64 nowMs)
{
    if (m_phase == Phase::Settle) {
        if (nowMs - m_driveMs > m_settleMs) {
            m_reference = readings;
            m_phase = Phase::Confirm;
        }
        return Result::Waiting;
    }
    ++m_counter;
    if (m_counter <= kConfirmCount)
        return Result::Waiting;
    m_counter = 0;
    bool steady = readings.size() == m_reference.size();
    for (qsizetype i = 0; steady && i < readings.size(); ++i)
        steady = std::abs(static_cast<qint64>(readings.at(i)) - m_reference.at(i)) <= m_tolerance;
    if (steady)
        return Result::Settled;
    m_driveMs = nowMs;
    m_phase = Phase::Settle;
    return Result::Waiting;
}
