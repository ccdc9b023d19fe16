// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the Z table into the device and switching its AGA8 calculation.
//
// The device takes its table one row at a time: the 21 Z values of row r (pressures 0 to 5000
// psi) go into the row buffer AGA8ARRAY_1, then AGA8_TBLINDEX := r + 1 makes the device copy the
// buffer into row r. 49 rows, 98 writes.
//
// A download that fails leaves a table of old and new rows in the device, so the calculation
// must not run on it: switchOn then writes AGA8_ENABLE = 0, not 1, and the caller tells the user
// that the calculation is off.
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

    /// Writes the 49 rows. Stops at the first failed write: false, with the reason in `reason`
    /// and the number of rows the device took in `rowsWritten` (when given).
    static bool download(const TqnAGA8::ZTable &table, const Progress &progress, QString *reason,
                         int *rowsWritten = nullptr);

    struct Outcome
    {
        bool downloaded = false; ///< all 49 rows written
        bool enableWritten = false;
        quint16 enable = 0;      ///< the AGA8_ENABLE value written (or meant to be)
        int rowsWritten = 0;
        QString reason;          ///< why the download or the switch failed
        bool ok() const { return downloaded && enableWritten; }
    };
    /// Download, then AGA8_ENABLE := 1; after a failed download AGA8_ENABLE := 0 instead.
    static Outcome switchOn(const TqnAGA8::ZTable &table, const Progress &progress);
    /// AGA8_ENABLE := 0, no download.
    static bool switchOff(QString *reason);

    /// "Failed download of table.", a line break, "Reason: " and the reason, then that the
    /// device's AGA8 calculation was switched off (or could not be).
    static QString failureMessage(const Outcome &outcome);
};
