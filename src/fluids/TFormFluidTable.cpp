// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/TFormFluidTable.h"

#include "app/core/AppGlobals.h"
#include "fluids/FluidGrid.h"
#include "fluids/FluidTablePrinter.h"
#include "fluids/core/FluidColumns.h"
#include "fluids/core/FluidGlobals.h"
#include "fluids/core/TqnFluid.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/Globals.h"
#include "foundation/UnitCommon.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

// These survive from one screen to the next. RememberedRow is one-based: rememberCell stores row +
// 1 and showEvent subtracts 1, so the default 1 means the first row.
int TFormFluidTable::RememberedRow = 1;
int TFormFluidTable::RememberedColumn = 0;

namespace {
/// Editors of the grid report their keys to the screen first.
class FilteringDelegate : public QStyledItemDelegate
{
public:
    // Tags each editor with its column in the "fluidColumn" property and hands its events to the
    // screen. eventFilter recognises editors by that property, so keys typed into an open editor
    // are checked like keys on the grid.
    FilteringDelegate(QObject *filter, QObject *parent) : QStyledItemDelegate(parent), m_filter(filter) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            editor->setProperty("fluidColumn", index.column());
            editor->installEventFilter(m_filter);
        }
        return editor;
    }

private:
    QObject *m_filter;
};

// The first text of each pair is appended to "Action" to form the object name that action() looks
// up; the second is the caption.
const char *const kActions[][2] = {{"First", "First"}, {"Previous", "Previous"}, {"Next", "Next"}, {"Last", "Last"},
                                   {"Add", "Add"},     {"Delete", "Delete"}};
} // namespace

TFormFluidTable::TFormFluidTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormFluidTable"));
    HelpContext::set(this, HelpTopics::kFluidTable);
    setWindowTitle(QStringLiteral("Edit Fluid Table"));
    auto *layout = new QVBoxLayout(this);
    m_toolBar = new QToolBar(this);
    for (const auto &a : kActions) {
        QAction *act = m_toolBar->addAction(QString::fromLatin1(a[1]));
        act->setObjectName(QStringLiteral("Action") + QString::fromLatin1(a[0]));
    }
    m_toolBar->addSeparator();
    // Posts CloseDeviceScreen to the top-level window, but only when the screen is embedded, that
    // is when window() is not the screen itself.
    QAction *close = m_toolBar->addAction(QStringLiteral("X"));
    close->setObjectName(QStringLiteral("ActionClose"));
    close->setToolTip(QStringLiteral("Close the fluid table screen"));
    layout->addWidget(m_toolBar);
    m_text = new QLabel(QStringLiteral("Process fluids are listed in the table below, select one to edit using the mouse or keyboard.."), this);
    layout->addWidget(m_text);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("FluidGrid"));
    FluidGrid::setup(m_grid);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key starts an edit, so eventFilter must vet keys before the grid or its editor sees
    // them.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Tab navigation is off here, and eventFilter also swallows Tab and Backtab.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->verticalHeader()->defaultSectionSize());
    m_grid->verticalHeader()->setMinimumWidth(16); // the narrow "u" marker column
    m_grid->setItemDelegate(new FilteringDelegate(this, m_grid));
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    connect(action(QStringLiteral("ActionFirst")), &QAction::triggered, this, [this] { moveTo(0); });
    connect(action(QStringLiteral("ActionLast")), &QAction::triggered, this, [this] { moveTo(m_grid->rowCount() - 1); });
    connect(action(QStringLiteral("ActionPrevious")), &QAction::triggered, this, [this] { moveTo(m_grid->currentRow() - 1); });
    connect(action(QStringLiteral("ActionNext")), &QAction::triggered, this, [this] { moveTo(m_grid->currentRow() + 1); });
    connect(action(QStringLiteral("ActionAdd")), &QAction::triggered, this, &TFormFluidTable::addFluid);
    connect(action(QStringLiteral("ActionDelete")), &QAction::triggered, this, &TFormFluidTable::deleteFluid);
    connect(close, &QAction::triggered, this, [this] {
        QWidget *main = window();
        if (main && main != this)
            QCoreApplication::postEvent(main, new SystemMessage(SystemEvent::CloseDeviceScreen));
    });
    // Leaving a cell writes its pending edit into the record before the buttons are updated for
    // the new cell.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        commitPending();
        updateCommands();
    });
    // Commits when the pending cell's text actually changes. m_filling keeps text set in code from
    // committing.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->row() == m_pendingRow && item->column() == m_pendingColumn)
            commitPending();
    });
    fillGrid();
}

TFormFluidTable::~TFormFluidTable()
{
    // Stored first so that the next screen opens on this cell.
    rememberCell();
    // the grid and an open cell editor outlive this part of the object; nothing they send on
    // their way out may reach it
    m_grid->disconnect(this);
    m_grid->removeEventFilter(this);
    m_grid->blockSignals(true);
}

QAction *TFormFluidTable::action(const QString &name) const { return findChild<QAction *>(name); }

// Answers "u" for a row marked as changed, or empty when the row has no header item.
QString TFormFluidTable::marker(int row) const
{
    const QTableWidgetItem *h = m_grid->verticalHeaderItem(row);
    return h ? h->text() : QString();
}

// Rebuilds m_rows in grid order. itemChanged is ignored while the cells are filled.
void TFormFluidTable::fillGrid()
{
    m_filling = true;
    m_rows = FluidGrid::fill(m_grid, FluidTable);
    m_filling = false;
    updateMarks();
    updateCommands();
}

// A row is marked "u" when its record is still in the table and its name is in ChangedFluids.
// Header items are recreated on each call, which also removes marks set while typing that were
// never committed.
void TFormFluidTable::updateMarks()
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const bool changed = ChangedFluids && r < m_rows.size() && recordAlive(m_rows[r])
            && ChangedFluids->contains(m_rows[r]->name());
        m_grid->setVerticalHeaderItem(r, new QTableWidgetItem(changed ? QStringLiteral("u") : QString()));
    }
}

// With five rows and row 4 current, First and Previous are on while Next and Last are off. Row -1
// turns all four off.
void TFormFluidTable::updateCommands()
{
    const int row = m_grid->currentRow();
    const int last = m_grid->rowCount() - 1;
    action(QStringLiteral("ActionFirst"))->setEnabled(row > 0);
    action(QStringLiteral("ActionPrevious"))->setEnabled(row > 0);
    action(QStringLiteral("ActionNext"))->setEnabled(row >= 0 && row < last);
    action(QStringLiteral("ActionLast"))->setEnabled(row >= 0 && row < last);
    action(QStringLiteral("ActionAdd"))->setEnabled(FluidTable != nullptr);
    action(QStringLiteral("ActionDelete"))->setEnabled(FluidTable && row >= 0 && row <= last);
}

// Out-of-range rows do nothing; Previous on row 0 asks for -1 and is ignored. The column is kept,
// or 0 when none is current.
void TFormFluidTable::moveTo(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setCurrentCell(row, std::max(0, m_grid->currentColumn()));
}

// With no current row the earlier remembered cell stays.
void TFormFluidTable::rememberCell()
{
    if (m_grid->currentRow() >= 0) {
        RememberedRow = m_grid->currentRow() + 1;
        RememberedColumn = std::max(0, m_grid->currentColumn());
    }
}

void TFormFluidTable::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_grid->rowCount() > 0) {
        // With RememberedRow 12 and five rows, row 4 is chosen. The column is clamped to the last
        // fluid column.
        const int row = std::clamp(RememberedRow - 1, 0, m_grid->rowCount() - 1);
        m_grid->setCurrentCell(row, std::clamp(RememberedColumn, 0, FluidColumns::kCount - 1));
    }
    m_grid->setFocus();
}

void TFormFluidTable::hideEvent(QHideEvent *e)
{
    // The commit comes before remembering so a value still being typed reaches the record when the
    // screen is hidden.
    commitPending();
    rememberCell();
    QWidget::hideEvent(e);
}

// The name column takes any key. Other columns take Backspace, Escape, one digit, a minus sign, or
// the locale's decimal point, so typing "e" beeps.
bool TFormFluidTable::keyAccepted(int column, QKeyEvent *key) const
{
    if (column == FluidColumns::kNameColumn)
        return true;
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape)
        return true;
    if (text.size() != 1)
        return false;
    const QChar c = text[0];
    return c.isDigit() || c == u'-' || QString(c) == QLocale().decimalPoint();
}

bool TFormFluidTable::eventFilter(QObject *watched, QEvent *e)
{
    const bool fromGrid = watched == m_grid;
    const bool fromEditor = !fromGrid && watched->property("fluidColumn").isValid();
    // Only the grid and its editors are handled; everything else goes to the base class.
    if (!fromGrid && !fromEditor)
        return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true; // Tab is ignored
        // keys that type nothing (arrows, Enter, function keys) are the grid's own
        const bool typing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape
            || (!key->text().isEmpty() && key->text()[0].isPrint());
        if (!typing)
            return false;
        const int row = m_grid->currentRow();
        const int column = fromEditor ? watched->property("fluidColumn").toInt() : m_grid->currentColumn();
        if (row < 0 || column < 0)
            return false;
        // A refused key beeps and is consumed, so the cell never sees it.
        if (!keyAccepted(column, key)) {
            QApplication::beep();
            return true;
        }
        // An accepted key marks the row "u" and records the pending cell, which commitPending or
        // restorePending later resolves. Escape marks nothing.
        if (key->key() != Qt::Key_Escape && row < m_rows.size()) {
            m_grid->setVerticalHeaderItem(row, new QTableWidgetItem(QStringLiteral("u")));
            m_pendingRow = row;
            m_pendingColumn = column;
        }
        return false;
    }
    // Escape redraws the pending row from the record, dropping what was typed, and clears the
    // pending cell.
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        restorePending();
        return false;
    }
    if (fromGrid && e->type() == QEvent::FocusOut) {
        // focus moving into the cell's own editor is not leaving the grid
        QWidget *to = QApplication::focusWidget();
        // Focus that lands on a widget inside the grid, such as the cell editor, does not commit.
        if (!to || !m_grid->isAncestorOf(to))
            commitPending();
    }
    return false;
}

bool TFormFluidTable::recordAlive(const TFluidRecord *record) const
{
    // the main window frees the table before it replaces this screen (Files/Close)
    return FluidTable && FluidTable->indexOf(record) >= 0;
}

void TFormFluidTable::restorePending()
{
    // With no pending cell, or a record no longer in the table, only the pending indices are
    // cleared.
    if (m_pendingRow < 0 || m_pendingRow >= m_rows.size() || !recordAlive(m_rows[m_pendingRow])) {
        m_pendingRow = m_pendingColumn = -1;
        return;
    }
    m_filling = true;
    // Redraws the whole row from the record's stored values; updateMarks then removes the "u" set
    // while typing.
    FluidGrid::showRow(m_grid, m_pendingRow, *m_rows[m_pendingRow]);
    m_filling = false;
    m_pendingRow = m_pendingColumn = -1;
    updateMarks();
}

void TFormFluidTable::commitPending()
{
    const int row = m_pendingRow;
    const int column = m_pendingColumn;
    if (row < 0 || row >= m_rows.size() || column < 0)
        return;
    // Pending is cleared before anything is written, so a later itemChanged or commit does not
    // apply the same edit twice.
    m_pendingRow = m_pendingColumn = -1;
    TFluidRecord *record = m_rows[row];
    if (!recordAlive(record))
        return;
    QTableWidgetItem *item = m_grid->item(row, column);
    const QString text = item ? item->text() : QString();
    // The old name is recorded here and the new one after renaming, so both names count as
    // changed.
    AddChangedFluid(record->name());
    m_filling = true;
    if (column == FluidColumns::kNameColumn) {
        // The count includes the edited row itself, so more than one means another row already has
        // the name. With rows "Water" and "Air", typing "Air" in row 0 gives 2; the cell shows
        // "Name exists" and the record keeps "Water".
        int occurrences = 0;
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const QTableWidgetItem *cell = m_grid->item(r, FluidColumns::kNameColumn);
            if (cell && cell->text() == text)
                ++occurrences;
        }
        if (occurrences > 1) {
            item->setText(QStringLiteral("Name exists"));
        } else {
            record->setName(text);
            item->setText(record->name());
            AddChangedFluid(record->name());
        }
    } else {
        // The text is trimmed and parsed, stored as a float, then formatted back from the record
        // so the cell shows exactly what is held.
        record->setValue(FluidColumns::valueOfColumn(column), static_cast<float>(SafeStrToFloat(text.trimmed())));
        if (item)
            item->setText(FluidColumns::formatValue(record->value(FluidColumns::valueOfColumn(column))));
    }
    m_filling = false;
    updateMarks();
}

void TFormFluidTable::addFluid()
{
    if (!FluidTable)
        return;
    // Commits first, while the pending row index still points at the right row, because the insert
    // shifts rows.
    commitPending();
    const int row = std::max(0, m_grid->currentRow());
    // The new record is inserted at the current row, or row 0 when there is none. Grid and m_rows
    // get the same index to stay matched.
    TFluidRecord *record = FluidTable->AddFluid(TqnFluid::NewFluid());
    m_filling = true;
    m_grid->insertRow(row);
    m_rows.insert(row, record);
    FluidGrid::showRow(m_grid, row, *record);
    m_filling = false;
    updateMarks();
    m_grid->setCurrentCell(row, 0);
    updateCommands();
}

void TFormFluidTable::deleteFluid()
{
    const int row = m_grid->currentRow();
    if (!FluidTable || row < 0 || row >= m_rows.size())
        return;
    // Any pending edit is dropped, not written. The name is removed from ChangedFluids before
    // DeleteRecord runs, while the record can still be read.
    m_pendingRow = m_pendingColumn = -1;
    TFluidRecord *record = m_rows.takeAt(row);
    if (ChangedFluids)
        ChangedFluids->removeAll(record->name());
    FluidTable->DeleteRecord(record);
    m_filling = true;
    m_grid->removeRow(row);
    m_filling = false;
    updateMarks();
    updateCommands();
}

bool TFormFluidTable::SaveFile()
{
    // Commits first so that typed text goes into the file. A failed save shows lastError and keeps
    // every change mark.
    commitPending();
    if (!FluidTable)
        return false;
    if (!FluidTable->SaveToFile()) {
        QMessageBox::critical(this, QStringLiteral("Edit Fluid Table"), FluidTable->lastError());
        return false;
    }
    if (ChangedFluids)
        ChangedFluids->clear();
    updateMarks();
    return true;
}

bool TFormFluidTable::SaveFileAs(const QString &fileName)
{
    if (!FluidTable || fileName.isEmpty())
        return false;
    // The new name is set only for the save attempt. A failure puts the old name back, so the
    // table keeps pointing at its earlier file.
    const QString before = FluidTable->FileName;
    FluidTable->FileName = fileName;
    if (!SaveFile()) {
        FluidTable->FileName = before;
        return false;
    }
    return true;
}

// Takes a snapshot of the cells as shown; a missing item becomes an empty string.
QList<QStringList> TFormFluidTable::gridTexts() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_grid->columnCount(); ++c)
            cells << (m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
        rows << cells;
    }
    return rows;
}

void TFormFluidTable::printTable()
{
    // Commits so that the printout matches the record values shown.
    commitPending();
    const QList<QStringList> rows = gridTexts();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Fluids Table"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // a PDF target is written at once; a printer shows the preview first
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        FluidTablePrinter::Print(&printer, rows);
        return;
    }
    QPrintPreviewDialog preview(&printer, this);
    // rows is captured by reference; it stays alive because preview.exec() returns before this
    // function does.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&rows](QPrinter *p) { FluidTablePrinter::Print(p, rows); });
    preview.exec();
}

// All three events are consumed whatever their result. Without Pellorin, Save As gets an empty
// name and does nothing.
bool TFormFluidTable::event(QEvent *e)
{
    switch (static_cast<int>(e->type())) {
    case SystemEvent::SaveFile:
        SaveFile();
        return true;
    case SystemEvent::SaveFileAs:
        SaveFileAs(Pellorin ? Pellorin->FileName : QString());
        return true;
    case SystemEvent::PrintFile:
        printTable();
        return true;
    default:
        return QWidget::event(e);
    }
}
