// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/HistoryFleetTableModel.h"

#include "history/HistoryAlertBands.h"
#include "history/HistoryFleet.h"

#include <QBrush>
#include <QColor>

#include <cmath>

namespace {
// Text colour of a figure beyond its band and of the tag of a row that is beyond.
const QColor kBeyond(0xc0, 0x20, 0x20);

QString percent(double v) { return HistoryFleet::changeText(v, QLocale()); }

// An invalid time shows as an empty cell; a valid one is turned into local time and shown as a
// short date.
QString date(const QDateTime &t) { return t.isValid() ? QLocale().toString(t.toLocalTime().date(), QLocale::ShortFormat) : QString(); }
} // namespace

HistoryFleetTableModel::HistoryFleetTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void HistoryFleetTableModel::setRows(QList<HistoryFleetRow> rows)
{
    // A model reset makes attached views read every row and column again, which is needed because
    // the count of rows can change.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The model is a flat table: an index below a row has no rows or columns.
int HistoryFleetTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : static_cast<int>(m_rows.size()); }

int HistoryFleetTableModel::columnCount(const QModelIndex &parent) const
{
    // Eight fixed columns come before FirstFigure, then one per fleet figure; with three figures
    // the table has eleven columns.
    return parent.isValid() ? 0 : FirstFigure + static_cast<int>(HistoryAlertBands::figures().size());
}

QVariant HistoryFleetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The names follow the Column order up to FirstFigure; later columns are named after the fleet
    // figures, and value() gives an empty name for a section out of range.
    static const QStringList names{tr("Rank"), tr("Tag"), tr("Serial"), tr("Model"), tr("Last signature"), tr("Baseline"),
                                   tr("Worst figure"), tr("Change")};
    if (section < FirstFigure)
        return names.value(section);
    return HistoryAlertBands::figures().value(section - FirstFigure);
}

QVariant HistoryFleetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const HistoryFleetRow &r = m_rows.at(index.row());
    const int col = index.column();
    // A figure column uses its own figure; every other column uses the row's worst figure, looked
    // up by name, which the code tests for null before the Worst and Change columns use it.
    const HistoryFleetFigure *figure = col >= FirstFigure ? &r.figures.at(col - FirstFigure) : r.figure(r.worstFigure);
    if (role == Qt::ForegroundRole) {
        // Red marks the Worst, Change and figure columns when their figure is beyond its band, and
        // the Tag column when the row is beyond.
        if ((col >= Worst && figure && figure->beyond) || (col == Tag && r.beyond))
            return QBrush(kBeyond);
        return {};
    }
    if (role == SortRole) {
        switch (col) {
        // A row without a rank (0 or less) sorts as the largest int, so it comes after every
        // ranked row.
        case Rank: return r.rank > 0 ? r.rank : std::numeric_limits<int>::max();
        case LastSignature: return r.lastSignature;
        case Baseline: return r.baselineTime;
        case Change: return figure ? figure->changePercent : QVariant();
        default:
            if (col >= FirstFigure)
                return std::isfinite(figure->changePercent) ? QVariant(figure->changePercent) : QVariant(-1e300);
            // The remaining columns sort by the text they show.
            return data(index, Qt::DisplayRole);
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (col) {
    case Rank: return r.rank > 0 ? QString::number(r.rank) : QString();
    case Tag: return r.tag;
    case Serial: return r.serial;
    case Model: return r.model;
    // A row whose last signature time is not valid reads "never" rather than an empty date.
    case LastSignature: return r.lastSignature.isValid() ? date(r.lastSignature) : tr("never");
    case Baseline: return date(r.baselineTime) + (r.baselineMarked ? QStringLiteral(" *") : QString());
    case Worst: return r.worstFigure;
    case Change: return figure ? percent(figure->changePercent) : QString();
    default:
        // A figure column is empty without a latest value; otherwise it shows the value to four
        // significant digits (12.3456 becomes 12.35), with the change in parentheses after it when
        // the change is finite.
        if (!figure->latest)
            return QString();
        return QLocale().toString(*figure->latest, 'g', 4)
               + (std::isfinite(figure->changePercent) ? QStringLiteral(" (") + percent(figure->changePercent) + u')' : QString());
    }
}
