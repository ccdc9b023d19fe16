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
    // a read catches its own faults: the owner hears of every read, also of one never sent
    const bool ok = p->ReadArray(Register, Count, Values);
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
