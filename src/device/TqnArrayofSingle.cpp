// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnArrayofSingle.h"

#include "comms/TqnModbusPort.h"

TqnArrayofSingle::TqnArrayofSingle(QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
    : TqnRegister(owner, tag, pollMode, name)
{
}

bool TqnArrayofSingle::Read()
{
    Values.clear();
    TqnModbusPort *p = port();
    if (!p) {
        notify(false);
        return false;
    }
    const bool ok = p->ReadArray(Register, Count, Values);
    if (!ok && p->RequestRefused())
        return false; // the request itself was wrong: no notice, as for a bad list index
    notify(ok);
    return ok;
}

bool TqnArrayofSingle::Write()
{
    TqnModbusPort *p = port();
    if (!p) {
        notify(false);
        return false;
    }
    const bool ok = p->WriteArray(Register, Values, Count);
    if (!ok && p->RequestRefused())
        return false;
    notify(ok);
    return ok;
}
