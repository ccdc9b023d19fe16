// SPDX-License-Identifier: GPL-2.0-or-later
// What an action could not put back on the device when it ended. An action that changes a
// device (a mode, a logger rate, a test, a tuning) writes back what it changed on every way
// out; the writes go through here so that one that fails is never silent: it is written to the
// operations log with what the device may still hold, and kept in a list the program reads when
// it ends for a signal (its last log line names everything left unrestored).
#pragma once

#include <QString>
#include <QStringList>

class TqnRegister;

class DeviceRestore
{
public:
    /// Writes back the value `reg` holds (the one read before the action). False when the
    /// device did not take it; the failure is logged and remembered. `action` names the action
    /// for the log ("the actuator calibration").
    static bool write(TqnRegister *reg, const QString &action);
    /// Logs and remembers something the action could not put back (`what` names it, with the
    /// value it should have, e.g. "TLOG_RATE (was 30)").
    static void failed(const QString &what, const QString &action);
    /// Everything not put back since the last clear().
    static QStringList failures();
    static void clear();
};
