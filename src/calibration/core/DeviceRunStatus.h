// SPDX-License-Identifier: GPL-2.0-or-later
// The status the device reports in "calibration_reg" while it runs a calibration of its own:
// 0 once it has completed, 65535 (-1 as a signed word) once it has taken an abort, and while it
// runs any other value (the command it was given). The device turns every abort write (65535,
// and 0 written during a run) into the status 65535, so an aborted run never reads as completed.
#pragma once

#include <QString>

namespace DeviceRunStatus {

/// Command codes written to "calibration_reg".
constexpr quint16 kActuator = 1;
constexpr quint16 kStroke = 2;
constexpr quint16 kAutoTune = 3;
constexpr quint16 kQuick = 4;
constexpr quint16 kCompleted = 0;
constexpr quint16 kAborted = 65535;

enum class State { Running, Completed, Aborted };

inline State of(quint16 status)
{
    if (status == kCompleted)
        return State::Completed;
    if (status == kAborted)
        return State::Aborted;
    return State::Running;
}

/// The message line's text once a run has ended: "Calibration completed" or "Calibration
/// aborted"; empty while it runs.
inline QString endMessage(quint16 status)
{
    switch (of(status)) {
    case State::Completed:
        return QStringLiteral("Calibration completed");
    case State::Aborted:
        return QStringLiteral("Calibration aborted");
    case State::Running:
        break;
    }
    return {};
}

} // namespace DeviceRunStatus
