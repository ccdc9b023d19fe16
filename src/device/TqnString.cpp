// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnString.h"

#include "comms/TqnModbusPort.h"

void TqnString::SetValue(const QString &value)
{
    Value = value;
    Modified = true;
}

bool TqnString::Read()
{
    QString value;
    const bool ok = port() && port()->ReadString(Register, value);
    if (ok)
        Value = value;
    notify(ok);
    return ok;
}

bool TqnString::Write()
{
    const bool ok = port() && port()->WriteString(Register, Value);
    notify(ok);
    return ok;
}
