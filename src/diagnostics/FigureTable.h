// SPDX-License-Identifier: GPL-2.0-or-later
// The table of response figures beside a graph ("ResponseFigures"): a heading row and one row
// per step or ramp figure, numbers in the user's locale to four digits and texts (such as "not
// settled") as they are. Without rows it hides, and the graph keeps the width.
#pragma once

#include <QTableWidget>

class FigureTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit FigureTable(QWidget *parent = nullptr);

    /// Shows `rows` (the first is the heading); hides when there are none.
    void showRows(const QList<QStringList> &rows);
};
