// SPDX-License-Identifier: GPL-2.0-or-later
// One record of a data log or an event log: a 33-byte timestamp text ("hh:nn:ss mm/dd/yy", day
// first when the log says "EuroTime") and 13 single-precision values; 85 bytes in the file.
#pragma once

#include "foundation/PackedField.h"

struct TLogRecord
{
    enum Index { Acc, Port1, Port2, Cmd, Pos, Temp, P1, P2, FlowQ, FlowW, Aux, SP, PV };
    static constexpr int kValues = 13;
    static constexpr int kTimestampSize = 33;

    char Timestamp[kTimestampSize] = {};
    float Values[kValues] = {};

    QString TimestampText() const { return PackedField::text(Timestamp, kTimestampSize); }
    void setTimestampText(const QString &text) { PackedField::setText(Timestamp, kTimestampSize, text); }
};
