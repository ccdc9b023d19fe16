// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnSingle.h"

#include "comms/TqnModbusPort.h"
#include "device/TqnDeviceDef.h"
#include "foundation/ValueText.h"

TqnSingle::TqnSingle(QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
    : TqnRegister(owner, tag, pollMode, name)
{
    // the range is written with "." as decimal point, whatever the workstation's format
    if (isWritable())
        TqnDeviceDef::RangeEnds(Range, Minimum, Maximum);
}

void TqnSingle::SetValue(double value)
{
    Value = value;
    Modified = true;
}

QString TqnSingle::AsText() const
{
    // the stored form of the single-precision value, the same on every workstation; screens
    // localise it for display
    return ValueText::fromSingle(static_cast<float>(Value));
}

bool TqnSingle::Read()
{
    double value = 0;
    const bool ok = port() && port()->ReadFloat(Register, value);
    if (ok)
        Value = value;
    notify(ok);
    return ok;
}

bool TqnSingle::Write()
{
    const bool ok = port() && port()->WriteFloat(Register, static_cast<float>(Value));
    notify(ok);
    return ok;
}
