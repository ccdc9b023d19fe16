// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the Z table into the device and switching its AGA8 calculation.
//
// The device takes its table one row at a time: the 21 Z values of row r (pressures 0 to 5000
// psi) go into the row buffer AGA8ARRAY_1, then AGA8_TBLINDEX := r + 1 makes the device copy the
// buffer into row r. 49 rows, 98 writes.
//
// While the rows go in, the device's table mixes two gases, so the calculation must not run on
// it: switchOn writes AGA8_ENABLE = 0 before the first row (nothing is written when that
// fails) and AGA8_ENABLE = 1 only after the last row and its index. A download that fails or is
// stopped (a signal, a lost line) therefore leaves the calculation off, and the caller says so.
#pragma once

#include "fluids/core/TqnAGA8.h"

#include <QString>

#include <functional>

class Aga8Download
{
public:
    /// Called after each row with the number of rows written so far (1 ... 49).
    using Progress = std::function<void(int rowsWritten)>;

    static QString bufferRegister() { return QStringLiteral("AGA8ARRAY_1"); }
    static QString indexRegister() { return QStringLiteral("AGA8_TBLINDEX"); }

    /// Asked before each row: true ends the download there.
    using StopRequested = std::function<bool()>;

    /// Writes the 49 rows. Stops at the first failed write (or when `stop` says so): false, with
    /// the reason in `reason` and the number of rows the device took in `rowsWritten` (when
    /// given).
    static bool download(const TqnAGA8::ZTable &table, const Progress &progress, QString *reason,
                         int *rowsWritten = nullptr, const StopRequested &stop = {});

    struct Outcome
    {
        bool switchedOff = false; ///< AGA8_ENABLE = 0 was written before the first row
        bool stopped = false;     ///< the caller's stop ended the download
        bool downloaded = false; ///< all 49 rows written
        bool enableWritten = false;
        quint16 enable = 0;      ///< the AGA8_ENABLE value written (or meant to be)
        int rowsWritten = 0;
        QString reason;          ///< why the download or the switch failed
        bool ok() const { return downloaded && enableWritten; }
    };
    /// AGA8_ENABLE := 0, the download, then AGA8_ENABLE := 1. A failed or stopped download
    /// leaves AGA8_ENABLE at 0 (written again at the end, in case the line came back).
    static Outcome switchOn(const TqnAGA8::ZTable &table, const Progress &progress, const StopRequested &stop = {});
    /// AGA8_ENABLE := 0, no download.
    static bool switchOff(QString *reason);

    /// "Failed download of table.", a line break, "Reason: " and the reason, then that the
    /// device's AGA8 calculation was switched off (or could not be).
    static QString failureMessage(const Outcome &outcome);
};
