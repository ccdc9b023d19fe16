// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/FluidGrid.h"

#include "fluids/core/FluidColumns.h"
#include "fluids/core/TqnFluid.h"

#include <QHeaderView>
#include <QTableWidget>

void FluidGrid::setup(QTableWidget *grid)
{
    // Column 0 is 140 pixels wide and every other column 90.
    grid->setColumnCount(FluidColumns::kCount);
    grid->setHorizontalHeaderLabels(FluidColumns::headers());
    grid->setColumnWidth(0, 140);
    for (int c = 1; c < FluidColumns::kCount; ++c)
        grid->setColumnWidth(c, 90);
    grid->horizontalHeader()->setHighlightSections(false);
}

QList<TFluidRecord *> FluidGrid::fill(QTableWidget *grid, const TqnFluid *table)
{
    // A null table gives an empty list, so the grid ends with no rows.
    const QList<TFluidRecord *> records = table ? FluidColumns::sortedRecords(*table) : QList<TFluidRecord *>();
    // Clearing to zero rows first deletes every old cell, so showRow creates each cell anew with
    // its alignment and no old text is left behind.
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(records.size()));
    for (int r = 0; r < records.size(); ++r)
        showRow(grid, r, *records[r]);
    // Entry r of the list is the record shown in row r, which lets callers map a row back to its
    // own record.
    return records;
}

void FluidGrid::showRow(QTableWidget *grid, int row, const TFluidRecord &record)
{
    const QStringList texts = FluidColumns::rowTexts(record);
    // The loop runs over the texts rowTexts returns, not over the column count.
    for (int c = 0; c < texts.size(); ++c) {
        QTableWidgetItem *item = grid->item(row, c);
        // An existing cell only has its text replaced; a new cell in any column but the name
        // column is right-aligned.
        if (!item) {
            item = new QTableWidgetItem;
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, c, item);
        }
        item->setText(texts[c]);
    }
}
