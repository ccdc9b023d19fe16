// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/DeviceRunStart.h"

#include "calibration/core/DeviceRunStatus.h"

void DeviceRunStart::started()
{
    m_sent = false;
    m_taken = false;
    m_abortAsked = false;
}

void DeviceRunStart::commandWritten(bool success)
{
    m_sent = true;
    if (success)
        m_taken = true;
}

DeviceRunStart::Verdict DeviceRunStart::statusRead(bool success, quint16 status)
{
    if (!m_sent || !success)
        return Verdict::Waiting;
    switch (DeviceRunStatus::of(status)) {
    case DeviceRunStatus::State::Running:
        m_taken = true;
        return Verdict::Running;
    case DeviceRunStatus::State::Completed:
        if (m_taken)
            return Verdict::Completed;
        return m_abortAsked ? Verdict::Aborted : Verdict::NotStarted;
    case DeviceRunStatus::State::Aborted:
        if (m_taken || m_abortAsked)
            return Verdict::Aborted;
        return Verdict::NotStarted;
    }
    return Verdict::Waiting;
}

QString DeviceRunStart::endMessage(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Completed:
        return QStringLiteral("Calibration completed");
    case Verdict::Aborted:
        return QStringLiteral("Calibration aborted");
    case Verdict::NotStarted:
        return QStringLiteral("Calibration not started");
    case Verdict::Waiting:
    case Verdict::Running:
        break;
    }
    return {};
}
