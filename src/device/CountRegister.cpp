// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/CountRegister.h"

#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnWord.h"

namespace CountRegister {

TqnRegister *create(bool sixteenBit, QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
{
    if (sixteenBit)
        return new TqnInteger(owner, tag, pollMode, name);
    return new TqnWord(owner, tag, pollMode, name);
}

TqnRegister *createByDefinition(QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
{
    bool signedCount = false;
    if (TqnDeviceCfg *def = TqnRegister::definitionInUse()) {
        const QString type = def->GetDataTypeOf(def->FindRegister(name));
        signedCount = type.size() > 2 && type.at(2) == u'I';
    }
    return create(signedCount, owner, tag, pollMode, name);
}

qint32 value(const TqnRegister *reg)
{
    if (const auto *i = qobject_cast<const TqnInteger *>(reg))
        return i->Value;
    if (const auto *w = qobject_cast<const TqnWord *>(reg))
        return w->Value;
    return 0;
}

void setValue(TqnRegister *reg, qint32 value)
{
    if (auto *i = qobject_cast<TqnInteger *>(reg))
        i->SetValue(value);
    else if (auto *w = qobject_cast<TqnWord *>(reg))
        w->SetValue(static_cast<quint16>(value));
}

} // namespace CountRegister
