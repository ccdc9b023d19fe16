// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/TFormFluidSelector.h"

#include "fluids/FluidGrid.h"
#include "fluids/core/FluidColumns.h"
#include "fluids/core/TqnFluid.h"
#include "foundation/UnitCommon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The table pointer is kept as given and must outlive the dialog, as the local table in Lookup
// does across exec().
TFormFluidSelector::TFormFluidSelector(TqnFluid *table, const QString &name, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("FormFluidSelector"));
    setWindowTitle(QStringLiteral("Select Process Fluid"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select your process fluid from the table below."), this));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SearchBox"));
    m_search->setToolTip(QStringLiteral("Type in fluid to find."));
    m_search->setPlaceholderText(QStringLiteral("Type in fluid to find."));
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("FluidGrid"));
    FluidGrid::setup(m_grid);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    layout->addWidget(m_message);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(1000, 420);

    // m_rows[r] is the record shown in grid row r. selectedRecord, rowChosen and search all rely
    // on this index match.
    m_rows = FluidGrid::fill(m_grid, m_table);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { rowChosen(row); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { m_ok->click(); });
    connect(m_search, &QLineEdit::textEdited, this, &TFormFluidSelector::search);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The name match is exact. With no match, the message and beep are given and row 0 is used
    // instead.
    int row = -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r]->name() == name) {
            row = r;
            break;
        }
    }
    if (row < 0) {
        m_message->setText(name + QStringLiteral(" does not exist in this fluid table."));
        QApplication::beep();
        row = 0;
    }
    // With an empty table no cell is made current, so selectedRecord answers null and OK yields no
    // fluid.
    if (!m_rows.isEmpty()) {
        m_grid->setCurrentCell(row, 0);
        rowChosen(row);
    }
    m_search->setFocus();
}

TFluidRecord *TFormFluidSelector::selectedRecord() const
{
    const int row = m_grid->currentRow();
    // currentRow is -1 when no row is current, which gives null.
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

void TFormFluidSelector::rowChosen(int row)
{
    // A cleared current cell reports row -1; that case, and a null table, leave the table's cursor
    // where it was.
    if (m_table && row >= 0 && row < m_rows.size())
        m_table->Select(m_rows[row]);
}

// Runs only on textEdited, so setting the text in code does not search. The names are gathered
// again on each keystroke.
void TFormFluidSelector::search(const QString &text)
{
    QStringList names;
    for (const TFluidRecord *r : m_rows)
        names << r->name();
    const int row = FindGridRow(names, 0, text, true);
    // With no match the beep is given and the current row stays as it was.
    if (row < 0) {
        QApplication::beep();
        return;
    }
    // Changing the current cell raises currentCellChanged, so rowChosen moves the table's cursor
    // too.
    m_grid->setCurrentCell(row, 0);
}
