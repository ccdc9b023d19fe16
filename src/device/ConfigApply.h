// SPDX-License-Identifier: GPL-2.0-or-later
// Apply of a configuration table (the configuration in memory) to the connected device, one
// row per step, in table order.
//
// A row whose register name the live configuration lacks is reported ("Device <tag> does not
// contain Register <address> so, no data was transferred.", logged) and not sent. A row the
// live configuration marks read-only is skipped without a word. Any other row is written through
// a register object of its type, created by name: "I", "W" and "P" from the value as a 16-bit
// whole number, "F" as a finite single-precision number, "S" as the text. Nothing is read back.
//
// A value that does not read as its register's type ("abc", "", "nan", "1.5" for a whole
// number) and a number outside the range the live definition gives the register are refused
// alike: the row is reported with its register, value and range, logged, and nothing is sent
// for it (never a 0 in its place).
//
// A file of another model or firmware than the device's is told apart before anything is sent
// (identityOf, identityNotice); the caller refuses it or, when the user agreed, sends it with
// onlyShared set: then only the rows whose register the device's definition has by the same
// name with the same type (type letter and size) are sent, and each other row is skipped with a
// notice.
#pragma once

#include "device/ConfigTransferStep.h"

#include <QElapsedTimer>

class TqnDeviceCfg;

class ConfigApply
{
public:
    /// How a file's identity (model and firmware version) stands to the device's.
    enum class Identity { Same, OtherVersion, OtherModel };
    static Identity identityOf(const TqnDeviceCfg &file, const TqnDeviceCfg &device);
    /// "<file name> is a configuration of <model> <version>; the device is <model> <version>."
    static QString identityNotice(const TqnDeviceCfg &file, const TqnDeviceCfg &device);

    /// Writes the rows of `source` to the device described by `live` (merged with its
    /// definition). A dry run decides each row as above but writes nothing.
    ConfigApply(TqnDeviceCfg &source, TqnDeviceCfg &live, bool dryRun = false);

    /// Sends only the rows whose register both definitions have with the same type (a file of
    /// another model or firmware the user chose to send).
    void setOnlyShared(bool on) { m_onlyShared = on; }
    bool onlyShared() const { return m_onlyShared; }

    int rowCount() const { return m_rows; }
    int row() const { return m_row; }
    bool atEnd() const { return m_row >= m_rows; }
    /// Handles the next row of the source.
    ConfigTransferStep step();

private:
    bool write(const QString &name, QChar letter, double number, const QString &text, QString &written);

    TqnDeviceCfg &m_source;
    TqnDeviceCfg &m_live;
    bool m_dryRun = false;
    bool m_onlyShared = false;
    int m_rows = 0;
    int m_row = 0;
    QElapsedTimer m_clock;
};
