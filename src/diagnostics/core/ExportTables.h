// SPDX-License-Identifier: GPL-2.0-or-later
// The export tables of signatures and logs: a TAB-separated header line and one line per point
// or record, every value formatted "%1.4f" (a '.' as decimal point).
//
// Signature: Time, Acc, Port1, Port2, Cmd, Pos, Temp, P1, P2, FlowQ, FlowW, Aux (balance and
// thrust are not exported). Log or event: the first 17 characters of the timestamp, then the 13
// values in record order.
#pragma once

#include <QString>
#include <QStringList>

class TqnSignature;
class TqnLog;

class ExportTables
{
public:
    static const QString &signatureHeader();
    static const QString &logHeader();
    static QStringList signatureLines(const TqnSignature &signature);
    static QStringList logLines(const TqnLog &log);
    /// "%1.4f" of a single-precision value.
    static QString formatValue(float value);

    /// Title of the spreadsheet: "Pellorin XP Signature Export" or "Pellorin XP Log Export".
    static QString title(bool log);
};
