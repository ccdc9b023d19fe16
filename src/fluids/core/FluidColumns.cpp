// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/FluidColumns.h"

#include "fluids/core/TqnFluid.h"

#include <QLocale>

#include <algorithm>

namespace FluidColumns {

namespace {
constexpr TFluidValue kValues[kCount - 1] = {fvPCrit, fvTCrit, fvFk,   fvMW,       fvTRef,     fvSG,
                                             fvViscA, fvViscB, fvAntoineA, fvAntoineB, fvAntoineC};
}

const QStringList &headers()
{
    static const QStringList h = {QStringLiteral("Fluid"),  QStringLiteral("PCrit"),  QStringLiteral("TCrit"),
                                  QStringLiteral("f(K)=K/1.4"), QStringLiteral("MW"), QStringLiteral("TRef"),
                                  QStringLiteral("SG"),     QStringLiteral("ViscA"),  QStringLiteral("ViscB"),
                                  QStringLiteral("AntnsA"), QStringLiteral("AntnsB"), QStringLiteral("AntnsC")};
    return h;
}

const QStringList &reportHeaders()
{
    static const QStringList h = [] {
        QStringList r = headers();
        r[3] = QStringLiteral("K");
        return r;
    }();
    return h;
}

TFluidValue valueOfColumn(int column) { return kValues[std::clamp(column, 1, kCount - 1) - 1]; }

QString formatValue(float value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(value), 'f', 3).rightJustified(10, u' ');
}

QStringList rowTexts(const TFluidRecord &record)
{
    QStringList texts{record.name()};
    for (int c = 1; c < kCount; ++c)
        texts << formatValue(record.value(valueOfColumn(c)));
    return texts;
}

QList<TFluidRecord *> sortedRecords(const TqnFluid &table)
{
    QList<TFluidRecord *> records;
    for (int i = 0; i < table.Count(); ++i)
        records << table.recordAt(i);
    std::stable_sort(records.begin(), records.end(), [](const TFluidRecord *a, const TFluidRecord *b) {
        return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
    });
    return records;
}

} // namespace FluidColumns
