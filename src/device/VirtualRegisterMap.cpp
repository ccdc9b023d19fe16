// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/VirtualRegisterMap.h"

#include "device/ConfigValueText.h"
#include "device/TqnDeviceDef.h"

namespace {
const QString kIntegerPrefix = QStringLiteral("IARRAY_ptr_");
const QString kFloatPrefix = QStringLiteral("FARRAY_ptr_");
} // namespace

QString VirtualRegisterMap::pointerName(Kind kind, int k)
{
    return (kind == Kind::Integer ? kIntegerPrefix : kFloatPrefix) + QString::number(k);
}

bool VirtualRegisterMap::isPointerName(const QString &name, Kind *kind, int *k)
{
    Kind found = Kind::Integer;
    QString rest;
    if (name.startsWith(kIntegerPrefix)) {
        rest = name.mid(kIntegerPrefix.size());
    } else if (name.startsWith(kFloatPrefix)) {
        found = Kind::Float;
        rest = name.mid(kFloatPrefix.size());
    } else {
        return false;
    }
    bool ok = false;
    const int n = rest.toInt(&ok, 10);
    if (!ok || n < 1 || n > kPointers || rest != QString::number(n))
        return false;
    if (kind)
        *kind = found;
    if (k)
        *k = n;
    return true;
}

int VirtualRegisterMap::base(Kind kind) { return kind == Kind::Integer ? 40001 : 70001; }

bool VirtualRegisterMap::mapsEveryRegister(const QString &model)
{
    return model == QStringLiteral("Nemorak II") || model == QStringLiteral("Nemorak 3");
}

int VirtualRegisterMap::targetOf(int stored, const QString &model)
{
    const int number = static_cast<quint16>(stored);
    if (!mapsEveryRegister(model) && number > kSmallModelLastRegister)
        return 0;
    return number;
}

int VirtualRegisterMap::targetOf(const QString &storedText, const QString &model)
{
    return targetOf(ConfigValueText::toInt(storedText), model);
}

int VirtualRegisterMap::addressOf(const TqnDeviceDef &table, Kind kind, int number)
{
    const int address = table.ReferenceNumber(number);
    return address > 0 ? address : base(kind) + number;
}

QString VirtualRegisterMap::addressText(const TqnDeviceDef &table, Kind kind, int number)
{
    return number < 0 ? QStringLiteral("-1") : QString::number(addressOf(table, kind, number));
}

int VirtualRegisterMap::mapTarget(int stored, const QString &model)
{
    const int number = targetOf(stored, model);
    return number == 0xFFFF ? -1 : number;
}

int VirtualRegisterMap::numberOfAddress(int address) { return address % 10000 - 1; }

int VirtualRegisterMap::defaultAddress(Kind kind, const QString &model)
{
    if (kind == Kind::Integer)
        return 30001;
    return model == QStringLiteral("Nemorak 3") ? 70351 : 70201;
}

bool VirtualRegisterMap::isCandidate(Kind kind, const QString &typeCode)
{
    const QChar t = TqnDeviceDef::TypeLetter(typeCode);
    return kind == Kind::Integer ? (t == u'I' || t == u'W') : t == u'F';
}
