// SPDX-License-Identifier: GPL-2.0-or-later
// The columns in which the fluid screens show a fluid table: "Fluid" (the name) and the eleven
// values, each formatted "%10.3f" in the user's number format; the rows sorted by name.
#pragma once

#include "fluids/core/TFluidRecord.h"

#include <QList>
#include <QStringList>

class TqnFluid;

namespace FluidColumns {
constexpr int kCount = 12;
constexpr int kNameColumn = 0;
/// "Fluid", "PCrit", "TCrit", "f(K)=K/1.4", "MW", "TRef", "SG", "ViscA", "ViscB", "AntnsA",
/// "AntnsB", "AntnsC".
const QStringList &headers();
/// The heads of the printed report ("K" in place of "f(K)=K/1.4").
const QStringList &reportHeaders();
/// The record value a column (1 ... 11) shows.
TFluidValue valueOfColumn(int column);
/// "%10.3f" with the user's decimal separator, no group separators.
QString formatValue(float value);
/// The cell texts of a record, in column order.
QStringList rowTexts(const TFluidRecord &record);
/// The table's records sorted by name (letter case ignored); records of equal names keep their
/// file order.
QList<TFluidRecord *> sortedRecords(const TqnFluid &table);
} // namespace FluidColumns
