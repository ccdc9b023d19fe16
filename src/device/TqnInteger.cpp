// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnInteger.h"

#include "comms/TqnModbusPort.h"
#include "foundation/UnitCommon.h"

TqnInteger::TqnInteger(QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
    : TqnRegister(owner, tag, pollMode, name)
{
    if (isWritable()) {
        QString low, high;
        rangeTexts(low, high);
        Minimum = SafeStrToInt(low);
        Maximum = SafeStrToInt(high);
    }
}

void TqnInteger::SetValue(qint32 value)
{
    Value = value;
    Modified = true;
}

QString TqnInteger::AsText() const { return QString::number(Value); }

bool TqnInteger::Read()
{
    qint32 value = 0;
    const bool ok = port() && port()->ReadInteger(Register, value);
    if (ok)
        Value = value;
    notify(ok);
    return ok;
}

bool TqnInteger::Write()
{
    const bool ok = port() && port()->WriteInteger(Register, Value);
    notify(ok);
    return ok;
}
