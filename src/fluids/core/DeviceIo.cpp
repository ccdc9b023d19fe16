// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/DeviceIo.h"

#include "comms/TqnModbusPort.h"
#include "device/TqnArrayofSingle.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"

namespace DeviceIo {

QString failureText(const QString &name)
{
    TqnModbusPort *port = TqnRegister::port();
    if (!port)
        return QStringLiteral("no port to the device (%1)").arg(name);
    if (!port->IsOpen())
        return QStringLiteral("the port is not open (%1)").arg(name);
    if (!port->LastError().isEmpty())
        return QStringLiteral("%1 (%2)").arg(port->LastError(), name);
    return QStringLiteral("the device did not answer (%1)").arg(name);
}

namespace {
bool done(bool ok, const QString &name, QString *reason)
{
    if (!ok && reason)
        *reason = failureText(name);
    return ok;
}
} // namespace

bool writeSingle(const QString &name, double value, QString *reason)
{
    TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
    r.SetValue(value);
    return done(r.Write(), name, reason);
}

bool readSingle(const QString &name, double &value, QString *reason)
{
    TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
    const bool ok = r.Read();
    if (ok)
        value = r.Value;
    return done(ok, name, reason);
}

bool writeWord(const QString &name, quint16 value, QString *reason)
{
    TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
    r.SetValue(value);
    return done(r.Write(), name, reason);
}

bool readWord(const QString &name, quint16 &value, QString *reason)
{
    TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
    const bool ok = r.Read();
    if (ok)
        value = r.Value;
    return done(ok, name, reason);
}

bool writeText(const QString &name, const QString &value, QString *reason)
{
    TqnString r(nullptr, 0, TqnRegister::kDirect, name);
    r.SetValue(value);
    return done(r.Write(), name, reason);
}

bool readText(const QString &name, QString &value, QString *reason)
{
    TqnString r(nullptr, 0, TqnRegister::kDirect, name);
    const bool ok = r.Read();
    if (ok)
        value = r.Value;
    return done(ok, name, reason);
}

bool writeArray(const QString &name, const QList<float> &values, QString *reason)
{
    TqnArrayofSingle r(nullptr, 0, TqnRegister::kDirect, name);
    r.Count = static_cast<quint16>(values.size());
    r.Values = values;
    return done(r.Write(), name, reason);
}

bool readArray(const QString &name, int count, QList<float> &values, QString *reason)
{
    TqnArrayofSingle r(nullptr, 0, TqnRegister::kDirect, name);
    r.Count = static_cast<quint16>(count);
    const bool ok = r.Read();
    if (ok)
        values = r.Values;
    return done(ok, name, reason);
}

} // namespace DeviceIo
