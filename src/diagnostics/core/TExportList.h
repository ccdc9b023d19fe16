// SPDX-License-Identifier: GPL-2.0-or-later
// The table handed to an export: text lines whose first line is the column header. Cells are
// separated by TAB; CR and LF end a cell too. A line that ends with a separator has no empty
// cell after it. Header and rows with an odd number of cells get one extra empty cell in their
// arrays (ColumnCount stays the header's own count).
#pragma once

#include <QString>
#include <QStringList>

class TExportList
{
public:
    /// Takes the header line out of the lines, splits it into Columns and sets ColumnCount.
    void setLines(const QStringList &lines);
    /// The data lines (without the header).
    const QStringList &Lines() const { return m_lines; }
    int RowCount() const { return static_cast<int>(m_lines.size()); }

    QStringList Columns;
    int ColumnCount = 0;
    /// The cells of the data line last selected by setRowIndex.
    QStringList Row;

    int RowIndex() const { return m_rowIndex; }
    /// Selects a data line; Row takes its cells only when it has exactly ColumnCount cells
    /// (answers true), otherwise Row keeps its previous contents.
    bool setRowIndex(int index);

    static QStringList splitCells(const QString &line);

private:
    QStringList m_lines;
    int m_rowIndex = -1;
};
