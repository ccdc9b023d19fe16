// SPDX-License-Identifier: GPL-2.0-or-later
// The constants a calibration changes (one the device runs, or a sweep the configurator drives),
// read from the device before the run or the writes and after them, and recorded in the valve
// history as one calibration event with both values.
// Only the names the connected device's definition has are read; each through a direct register
// object of the kind its data type gives (word, integer, single or text). The caller brackets
// the reads with the kernel stop and start.
#pragma once

#include "history/HistoryEvent.h"

#include <QList>
#include <QStringList>

class CalibrationSnapshot
{
public:
    /// The actuator constants (ports Ptop and Pbot, ACT_CAL_DATE).
    static QStringList actuatorConstants();
    /// The position sensor constants (posn, POSN_CAL_DATE).
    static QStringList positionConstants();

    /// Reads the constants' values before the run (those the definition has).
    void takeBefore(const QStringList &names);
    /// Reads them again and records one calibration event with the old and new values; nothing
    /// without an earlier takeBefore(). Forgets the values read before.
    void recordAfter(const QString &summary);

private:
    QList<HistoryEvent::RegisterChange> m_before;
};
