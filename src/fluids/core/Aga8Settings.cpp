// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/Aga8Settings.h"

#include "fluids/core/ConfigValueText.h"
#include "fluids/core/DeviceIo.h"
#include "fluids/core/TFluidRecord.h"

const QStringList &Aga8Settings::componentRegisters()
{
    static const QStringList names = {
        QStringLiteral("AGA8_Methane"),    QStringLiteral("AGA8_Ethane"),    QStringLiteral("AGA8_Propane"),
        QStringLiteral("AGA8_ISOButane"),  QStringLiteral("AGA8_nButane"),   QStringLiteral("AGA8_ISOPentane"),
        QStringLiteral("AGA8_nPentane"),   QStringLiteral("AGA8_nHexane"),   QStringLiteral("AGA8_nHeptane"),
        QStringLiteral("AGA8_nOctane"),    QStringLiteral("AGA8_nNonane"),   QStringLiteral("AGA8_nDecane"),
        QStringLiteral("AGA8_CO2"),        QStringLiteral("AGA8_Nitro"),     QStringLiteral("AGA8_H2S"),
        QStringLiteral("AGA8_He"),         QStringLiteral("AGA8_H2O"),       QStringLiteral("AGA8_O2"),
        QStringLiteral("AGA8_Ar"),         QStringLiteral("AGA8_H"),         QStringLiteral("AGA8_CO")};
    return names;
}

void Aga8Settings::load(const TqnDeviceDef *table)
{
    GasName = ConfigValueText::text(table, TFluidRecord::nameRegister());
    Enable = ConfigValueText::number(table, enableRegister()) == 1 ? 1 : 0;
    for (int i = 0; i < kCount; ++i)
        Percent[i] = ConfigValueText::number(table, componentRegisters()[i]);
}

void Aga8Settings::store(TqnDeviceDef *table) const
{
    for (int i = 0; i < kCount; ++i)
        ConfigValueText::setNumber(table, componentRegisters()[i], Percent[i]);
    ConfigValueText::setText(table, TFluidRecord::nameRegister(), GasName);
    ConfigValueText::setText(table, enableRegister(), QString::number(Enable));
}

TqnAGA8::Composition Aga8Settings::shown(const TqnAGA8::Composition &stored)
{
    TqnAGA8::Composition out{};
    bool empty = true;
    for (int i = 0; i < kCount; ++i) {
        out[i] = stored[i] > 0 ? stored[i] : 0.0;
        empty = empty && out[i] == 0.0;
    }
    if (empty)
        out[0] = 100.0;
    return out;
}

double Aga8Settings::sum(const TqnAGA8::Composition &percent)
{
    double s = 0;
    for (double v : percent)
        s += v;
    return s;
}

bool Aga8Settings::buildTable(TqnAGA8 &calculator, QString *reason) const
{
    if (!(sum(Percent) > 0)) {
        if (reason)
            *reason = QStringLiteral("The gas components add up to 0 %. Enter the percentage of at least one component.");
        return false;
    }
    if (!calculator.SetComposition(TqnAGA8::compositionFromScreenPercent(Percent))) {
        if (reason)
            *reason = calculator.lastError();
        return false;
    }
    return true;
}

bool Aga8Settings::apply(QString *reason) const
{
    QList<float> values;
    for (double v : Percent)
        values << static_cast<float>(v);
    QString first, why;
    bool ok = DeviceIo::writeArray(arrayRegister(), values, &first);
    if (!DeviceIo::writeText(TFluidRecord::nameRegister(), GasName, &why)) {
        if (ok)
            first = why;
        ok = false;
    }
    if (!ok && reason)
        *reason = first;
    return ok;
}

bool Aga8Settings::retrieve(QString *reason)
{
    bool all = true;
    QString first, why;
    auto note = [&](bool ok) {
        if (!ok && all)
            first = why;
        all = all && ok;
    };
    note(DeviceIo::readText(TFluidRecord::nameRegister(), GasName, &why));
    quint16 enable = Enable;
    note(DeviceIo::readWord(enableRegister(), enable, &why));
    Enable = enable;
    QList<float> values;
    const bool arrayOk = DeviceIo::readArray(arrayRegister(), kCount, values, &why) && values.size() == kCount;
    note(arrayOk);
    if (arrayOk) {
        for (int i = 0; i < kCount; ++i)
            Percent[i] = values[i];
    }
    if (!all && reason)
        *reason = first;
    return all;
}
