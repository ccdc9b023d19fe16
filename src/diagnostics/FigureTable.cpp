// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/FigureTable.h"

#include <QHeaderView>
#include <QLocale>

FigureTable::FigureTable(QWidget *parent)
    : QTableWidget(parent)
{
    // The table starts read-only and hidden, with no row numbers; showRows shows it once there are
    // figures.
    setObjectName(QStringLiteral("ResponseFigures"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    setMinimumWidth(220);
    hide();
}

void FigureTable::showRows(const QList<QStringList> &rows)
{
    // clear() removes the items and the header labels, so no cell from an earlier set of rows is
    // left behind.
    clear();
    if (rows.isEmpty()) {
        setRowCount(0);
        setColumnCount(0);
        hide();
        return;
    }
    const QStringList &heading = rows.first();
    setColumnCount(static_cast<int>(heading.size()));
    setHorizontalHeaderLabels(heading);
    // The heading row becomes the column labels, so the table has one row fewer than `rows`.
    setRowCount(static_cast<int>(rows.size()) - 1);
    const QLocale locale;
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool number = false;
            const double value = rows[r][c].toDouble(&number);
            // A number after the first column is shown in the user's locale to four significant
            // digits (0.123456 becomes 0.1235); the first column and any text stay as given. A row
            // shorter than the heading leaves its last cells empty.
            setItem(r - 1, c, new QTableWidgetItem(number && c > 0 ? locale.toString(value, 'g', 4) : rows[r][c]));
        }
    resizeColumnsToContents();
    show();
}
