// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/TExportList.h"

namespace {
void padOdd(QStringList &cells)
{
    if (cells.size() % 2 == 1)
        cells.append(QString());
}
} // namespace

QStringList TExportList::splitCells(const QString &line)
{
    QStringList cells;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            cells.append(line.mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < line.size())
        cells.append(line.mid(start));
    return cells;
}

void TExportList::setLines(const QStringList &lines)
{
    m_lines = lines;
    m_rowIndex = -1;
    Row.clear();
    if (m_lines.isEmpty()) {
        Columns.clear();
        ColumnCount = 0;
        return;
    }
    Columns = splitCells(m_lines.takeFirst());
    ColumnCount = static_cast<int>(Columns.size());
    padOdd(Columns);
}

bool TExportList::setRowIndex(int index)
{
    m_rowIndex = index;
    if (index < 0 || index >= RowCount())
        return false;
    QStringList cells = splitCells(m_lines.at(index));
    if (cells.size() != ColumnCount)
        return false;
    padOdd(cells);
    Row = cells;
    return true;
}
