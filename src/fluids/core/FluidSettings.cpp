// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/FluidSettings.h"

#include "fluids/core/ConfigValueText.h"
#include "fluids/core/DeviceIo.h"

namespace {
constexpr TFluidValue kFieldValues[FluidSettings::kNumberCount] = {fvPCrit, fvTCrit,    fvFk,       fvMW,
                                                                  fvTRef,  fvSG,       fvViscA,    fvViscB,
                                                                  fvAntoineA, fvAntoineB, fvAntoineC};
}

TFluidValue FluidSettings::recordValue(int field) { return kFieldValues[field]; }

const QStringList &FluidSettings::numberRegisters()
{
    static const QStringList names = [] {
        QStringList n;
        for (TFluidValue v : kFieldValues)
            n << TFluidRecord::registerName(v);
        return n;
    }();
    return names;
}

FluidSettings FluidSettings::fromRecord(const TFluidRecord &record)
{
    FluidSettings s;
    s.Name = record.name();
    for (int i = 0; i < kNumberCount; ++i)
        s.Numbers[i] = record.value(kFieldValues[i]);
    return s;
}

void FluidSettings::load(const TqnDeviceDef *table)
{
    Name = ConfigValueText::text(table, TFluidRecord::nameRegister());
    for (int i = 0; i < kNumberCount; ++i)
        Numbers[i] = ConfigValueText::number(table, numberRegisters()[i]);
}

void FluidSettings::store(TqnDeviceDef *table) const
{
    for (int i = 0; i < kNumberCount; ++i)
        ConfigValueText::setNumber(table, numberRegisters()[i], Numbers[i]);
    ConfigValueText::setText(table, TFluidRecord::nameRegister(), Name);
}

bool FluidSettings::apply(QString *reason) const
{
    bool all = true;
    QString first;
    auto note = [&](bool ok, const QString &why) {
        if (!ok && all)
            first = why;
        all = all && ok;
    };
    QString why;
    for (int i = 0; i < kNumberCount; ++i)
        note(DeviceIo::writeSingle(numberRegisters()[i], Numbers[i], &why), why);
    note(DeviceIo::writeText(TFluidRecord::nameRegister(), Name, &why), why);
    if (!all && reason)
        *reason = first;
    return all;
}

bool FluidSettings::retrieve(QString *reason)
{
    bool all = true;
    QString first, why;
    for (int i = 0; i < kNumberCount; ++i) {
        const bool ok = DeviceIo::readSingle(numberRegisters()[i], Numbers[i], &why);
        if (!ok && all)
            first = why;
        all = all && ok;
    }
    const bool ok = DeviceIo::readText(TFluidRecord::nameRegister(), Name, &why);
    if (!ok && all)
        first = why;
    all = all && ok;
    if (!all && reason)
        *reason = first;
    return all;
}
