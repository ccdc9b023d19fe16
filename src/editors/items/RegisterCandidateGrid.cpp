// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/RegisterCandidateGrid.h"

#include <QHeaderView>
#include <QMimeData>

// Shows candidate registers as read-only, single-selection rows of address and description, and
// turns a drag of a row into a payload naming the grid's kind and that address. decode() parses
// the same payload on the receiving side. The address lives only as the text of column 0, so
// currentAddress() and the drag both read it from there.
const QString RegisterCandidateGrid::kMimeType = QStringLiteral("application/x-pellorin-register");

RegisterCandidateGrid::RegisterCandidateGrid(VirtualRegisterMap::Kind kind, QWidget *parent)
    : QTableWidget(0, 2, parent), m_kind(kind)
{
    setHorizontalHeaderLabels({QStringLiteral("Register"), QStringLiteral("Description")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void RegisterCandidateGrid::addCandidate(int address, const QString &description)
{
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(QString::number(address)));
    setItem(row, 1, new QTableWidgetItem(description));
}

int RegisterCandidateGrid::currentAddress() const
{
    const QTableWidgetItem *cell = item(currentRow(), 0);
    // With no current row, currentRow() is -1, item() gives null and the result is 0; non-numeric
    // text also gives 0 through toInt().
    return cell ? cell->text().toInt() : 0;
}

QStringList RegisterCandidateGrid::mimeTypes() const { return {kMimeType}; }

QMimeData *RegisterCandidateGrid::mimeData(const QList<QTableWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    // Only the first item's row is dragged, and the address comes from column 0 even when the drag
    // starts on the description cell.
    const QTableWidgetItem *address = item(items.first()->row(), 0);
    if (!address)
        return nullptr;
    auto *data = new QMimeData;
    // Any kind but Integer is tagged F; address 40012 on an Integer grid becomes "I:40012".
    const QString payload = (m_kind == VirtualRegisterMap::Kind::Integer ? QStringLiteral("I:") : QStringLiteral("F:")) + address->text();
    data->setData(kMimeType, payload.toLatin1());
    data->setText(address->text());
    return data;
}

bool RegisterCandidateGrid::decode(const QMimeData *data, VirtualRegisterMap::Kind &kind, int &address)
{
    if (!data || !data->hasFormat(kMimeType))
        return false;
    const QString payload = QString::fromLatin1(data->data(kMimeType));
    // Needs a tag, a colon and at least one more character, so "I:" alone or "X:5" are rejected.
    if (payload.size() < 3 || payload.at(1) != u':' || (payload.at(0) != u'I' && payload.at(0) != u'F'))
        return false;
    bool ok = false;
    address = payload.mid(2).toInt(&ok);
    // Zero, negative or partly numeric addresses fail, such as "F:0" or "I:12a".
    if (!ok || address <= 0)
        return false;
    kind = payload.at(0) == u'I' ? VirtualRegisterMap::Kind::Integer : VirtualRegisterMap::Kind::Float;
    return true;
}
