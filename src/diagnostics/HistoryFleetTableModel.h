// SPDX-License-Identifier: GPL-2.0-or-later
// The fleet table's rows as a Qt model: the rows are read once from the history and kept, so
// scrolling and sorting never wait on the database. Columns: rank, tag, serial, model, last
// signature (date), baseline (date, "*" when marked), worst figure, its change, then per fleet
// figure its latest value with the change in percent. A figure beyond its band is shown red.
#pragma once

#include "history/HistoryFleetEntry.h"

#include <QAbstractTableModel>

class HistoryFleetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Rank, Tag, Serial, Model, LastSignature, Baseline, Worst, Change, FirstFigure };
    /// The value a column sorts by (numbers as numbers, dates as dates).
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit HistoryFleetTableModel(QObject *parent = nullptr);

    void setRows(QList<HistoryFleetRow> rows);
    const QList<HistoryFleetRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<HistoryFleetRow> m_rows;
};
