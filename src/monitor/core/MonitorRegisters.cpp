// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/MonitorRegisters.h"

#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"

#include <algorithm>
#include <cmath>
#include <memory>

QChar MonitorRegisters::typeLetter(const QString &name)
{
    // With no definition in use, or a name it does not list, the letter is null, and create() then
    // makes a word.
    TqnDeviceCfg *def = TqnRegister::definitionInUse();
    if (!def)
        return {};
    const int index = def->IndexOfName(name);
    if (index < 0)
        return {};
    return TqnDeviceDef::TypeLetter(def->GetDataType(index));
}

TqnRegister *MonitorRegisters::create(QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
{
    // Only 'I', 'F' and 'S' pick their own classes; 'W', 'P', a null letter and any other letter
    // give a word.
    switch (typeLetter(name).unicode()) {
    case 'I':
        return new TqnInteger(owner, tag, pollMode, name);
    case 'F':
        return new TqnSingle(owner, tag, pollMode, name);
    case 'S':
        return new TqnString(owner, tag, pollMode, name);
    default:
        return new TqnWord(owner, tag, pollMode, name);
    }
}

double MonitorRegisters::number(const TqnRegister *reg)
{
    // Each numeric class is tried in turn; a text register or a null pointer matches none and
    // gives 0.
    if (const auto *s = qobject_cast<const TqnSingle *>(reg))
        return s->Value;
    if (const auto *w = qobject_cast<const TqnWord *>(reg))
        return w->Value;
    if (const auto *i = qobject_cast<const TqnInteger *>(reg))
        return i->Value;
    return 0;
}

void MonitorRegisters::setNumber(TqnRegister *reg, double value)
{
    if (auto *s = qobject_cast<TqnSingle *>(reg))
        s->SetValue(value);
    else if (auto *w = qobject_cast<TqnWord *>(reg))
        w->SetValue(static_cast<quint16>(std::clamp<long>(std::lround(value), 0, 0xFFFF)));
    else if (auto *i = qobject_cast<TqnInteger *>(reg))
        i->SetValue(static_cast<qint32>(std::clamp<long>(std::lround(value), -32768, 32767)));
}

bool MonitorRegisters::readNumber(const QString &name, double &value)
{
    // With no owner, the unique_ptr alone owns the register, and it is deleted when the function
    // returns.
    std::unique_ptr<TqnRegister> reg(create(nullptr, 0, TqnRegister::kDirect, name));
    const bool ok = reg->Read();
    value = ok ? number(reg.get()) : 0;
    return ok;
}

bool MonitorRegisters::readText(const QString &name, QString &value)
{
    std::unique_ptr<TqnRegister> reg(create(nullptr, 0, TqnRegister::kDirect, name));
    const bool ok = reg->Read();
    // Surrounding spaces are trimmed from the register's text.
    value = ok ? reg->AsText().trimmed() : QString();
    return ok;
}
