// SPDX-License-Identifier: GPL-2.0-or-later
// A fluid table shown in a grid, as the fluid table editor and the fluid picker show it: one
// row per fluid, sorted by name, in the columns of FluidColumns. Each row is bound to its record
// (two fluids may share a name), so a row always shows and edits its own fluid.
#pragma once

#include <QList>

class QTableWidget;
class TqnFluid;
struct TFluidRecord;

class FluidGrid
{
public:
    /// Sets the columns and their widths ("Fluid" 140, the values 90), whole-row look.
    static void setup(QTableWidget *grid);
    /// One row per record of the table, sorted; answers the record of each row.
    static QList<TFluidRecord *> fill(QTableWidget *grid, const TqnFluid *table);
    /// Shows the record in the row (creating the cells it lacks).
    static void showRow(QTableWidget *grid, int row, const TFluidRecord &record);
};
