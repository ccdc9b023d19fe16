// SPDX-License-Identifier: GPL-2.0-or-later
// Retrieval of a whole configuration from the connected device into the live configuration,
// one row per step so that a screen can post one step at a time and stay responsive.
//
// A step reads the row's register by its type letter through a direct register object: "I" as
// an integer, "W" and "P" as a word, "F" as a float, "S" as a text; a row of any other type is
// not read. A writable word outside its range is stored as the range's low value, and the
// operations log names the register and the value the device held. A text register "VER_NUM"
// without a lower-case "c" whose number is at most 0.21 is stored as "00.21". A failed read
// leaves the row's value as it was and gives the notice "Error reading <type> register - see
// Application Log for details." (the port has logged the details).
//
// Fast retrieval reads a run of rows whose registers follow each other without a gap (up to
// 125 registers) in one request and then fills the rows from it, one row per step as before.
// A run the device refuses is read row by row instead.
#pragma once

#include "device/ConfigTransferStep.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>

class TqnDeviceCfg;

class ConfigRetrieval
{
public:
    /// Most registers one request reads.
    static constexpr int kMaxRunRegisters = 125;

    /// Retrieves into `live` (merged with its definition); reads through the register objects'
    /// port.
    explicit ConfigRetrieval(TqnDeviceCfg &live, bool fast = false);

    int rowCount() const { return m_rows; }
    /// The next row to read.
    int row() const { return m_row; }
    bool atEnd() const { return m_row >= m_rows; }
    /// Reads the next row into the table. Answers what it did.
    ConfigTransferStep step();

    /// Requests sent for runs, and runs that fell back to single reads (fast retrieval).
    int runRequests() const { return m_runRequests; }
    int runFallbacks() const { return m_runFallbacks; }

    /// A text register value as a read yields it from raw register words (high byte first),
    /// blanks and control characters trimmed at both ends.
    static QString textFromWords(const QList<quint16> &words);

private:
    bool readSingle(const QString &name, QChar letter, QString &text);
    void planRun(int first);
    bool valueFromRun(int row, QChar letter, QString &text) const;

    TqnDeviceCfg &m_live;
    bool m_fast = false;
    int m_rows = 0;
    int m_row = 0;
    /// Words of the current run by register number; empty when none.
    QHash<int, quint16> m_runWords;
    int m_runEndRow = -1; ///< last row the current run covers
    int m_runRequests = 0;
    int m_runFallbacks = 0;
    QElapsedTimer m_clock;
};
