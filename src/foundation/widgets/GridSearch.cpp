// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/GridSearch.h"

#include "foundation/UnitCommon.h"

#include <QApplication>
#include <QTableWidget>

namespace {
void find(QTableWidget *grid, int startRow, int column, const QString &text, bool prefix)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *item = grid->item(r, column);
        cells << (item ? item->text() : QString());
    }
    const int row = FindGridRow(cells, startRow, text, prefix);
    if (row < 0) {
        QApplication::beep();
        return;
    }
    grid->setCurrentCell(row, column);
}
} // namespace

void GridFindPrefix(QTableWidget *grid, int startRow, int column, const QString &text)
{
    find(grid, startRow, column, text, true);
}

void GridFindSubstring(QTableWidget *grid, int startRow, int column, const QString &text)
{
    find(grid, startRow, column, text, false);
}
