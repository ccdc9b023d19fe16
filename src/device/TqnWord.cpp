// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnWord.h"

#include "comms/TqnModbusPort.h"
#include "foundation/UnitCommon.h"

TqnWord::TqnWord(QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
    : TqnRegister(owner, tag, pollMode, name)
{
    if (isWritable()) {
        QString low, high;
        rangeTexts(low, high);
        Minimum = static_cast<quint16>(SafeStrToInt(low));
        Maximum = static_cast<quint16>(SafeStrToInt(high));
    }
}

void TqnWord::SetValue(quint16 value)
{
    Value = value;
    Modified = true;
}

QString TqnWord::AsText() const { return QString::number(Value); }

bool TqnWord::Read()
{
    quint16 value = 0;
    const bool ok = port() && port()->ReadWord(Register, value);
    if (ok)
        Value = value;
    notify(ok);
    return ok;
}

bool TqnWord::Write()
{
    const bool ok = port() && port()->WriteWord(Register, Value);
    notify(ok);
    return ok;
}
