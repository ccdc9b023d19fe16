// SPDX-License-Identifier: GPL-2.0-or-later
// Apply of a configuration table (the configuration in memory) to the connected device, one
// row per step, in table order.
//
// A row whose register name the live configuration lacks is reported ("Device <tag> does not
// contain Register <address> so, no data was transferred.", logged) and not sent. A row the
// live configuration marks read-only is skipped without a word. Any other row is written through
// a register object of its type, created by name: "I", "W" and "P" from the value as a whole
// number (0 when it is not one), "F" as a float (0 when it is not one), "S" as the text.
// Nothing is read back.
//
// A number outside the range the live definition gives the register is not clamped: the row is
// reported with its register, value and range, logged, and not sent.
#pragma once

#include "device/ConfigTransferStep.h"

#include <QElapsedTimer>

class TqnDeviceCfg;

class ConfigApply
{
public:
    /// Writes the rows of `source` to the device described by `live` (merged with its
    /// definition). A dry run decides each row as above but writes nothing.
    ConfigApply(TqnDeviceCfg &source, TqnDeviceCfg &live, bool dryRun = false);

    int rowCount() const { return m_rows; }
    int row() const { return m_row; }
    bool atEnd() const { return m_row >= m_rows; }
    /// Handles the next row of the source.
    ConfigTransferStep step();

private:
    bool write(const QString &name, QChar letter, const QString &text, QString &written);

    TqnDeviceCfg &m_source;
    TqnDeviceCfg &m_live;
    bool m_dryRun = false;
    int m_rows = 0;
    int m_row = 0;
    QElapsedTimer m_clock;
};
