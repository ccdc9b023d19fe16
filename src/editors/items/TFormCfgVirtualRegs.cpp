// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgVirtualRegs.h"

#include "device/ConfigItemList.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/items/GridFindBar.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/RegisterCandidateGrid.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/GridSearch.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// These are column indices into each map table. The candidate grid uses its own columns: 0 is the
// register and 1 is the description, as find shows.
constexpr int kVirtualColumn = 0;
constexpr int kPointsToColumn = 1;
} // namespace

TFormCfgVirtualRegs::TFormCfgVirtualRegs(QWidget *parent)
    : ItemScreen(QStringLiteral("FormCfgVirtualRegs"), QStringLiteral(" Virtual Registers"), parent)
{
    // The order of these search labels gives the searchOn values 0 to 3 that find switches on.
    m_find = new GridFindBar({QStringLiteral("Description"), QStringLiteral("Register"), QStringLiteral("Virtual"),
                              QStringLiteral("Points to")},
                             QStringLiteral("Type in text to find."), frame());
    frame()->layout()->addWidget(m_find);
    // Every pointer register that buildPage adds, for both pages, goes into this one group. Its
    // register list is therefore empty only when neither page found a pointer.
    m_group = addGroup(QString(), HelpTopics::kVirtualRegisters);
    m_pages = new QTabWidget(m_group);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_group->addWidget(m_pages);
    // The kinds must be set before buildPage, because buildPage names its widgets, picks pointer
    // names and filters candidates by the page's kind.
    m_integer.kind = Kind::Integer;
    m_float.kind = Kind::Float;
    buildPage(m_integer, m_group, QStringLiteral("Integer Map"), QStringLiteral("Integer Registers to select from"));
    buildPage(m_float, m_group, QStringLiteral("Float Map"), QStringLiteral("Float Registers to select from"));
    if (m_group->registers().isEmpty()) {
        auto *none = new QLabel(QStringLiteral("This configuration has no virtual registers."), m_group);
        none->setObjectName(QStringLiteral("NoMaps"));
        m_group->addWidget(none);
    }
    connect(m_find, &GridFindBar::findRequested, this, &TFormCfgVirtualRegs::find);
}

// The model decides the map targets in showExtras and the float default in resetToDefault.
QString TFormCfgVirtualRegs::model() const { return ConfigItemList::modelInUse(); }

void TFormCfgVirtualRegs::buildPage(Page &p, ItemGroup *group, const QString &title, const QString &listTitle)
{
    const bool integer = p.kind == Kind::Integer;
    auto *pageWidget = new QWidget(m_pages);
    pageWidget->setObjectName(integer ? QStringLiteral("IntegerPage") : QStringLiteral("FloatPage"));
    auto *row = new QHBoxLayout(pageWidget);
    m_pages->addTab(pageWidget, title);

    // The table starts with no rows. A row is added only for each pointer name the configuration
    // holds, so some rows may be absent.
    p.map = new QTableWidget(0, 2, pageWidget);
    p.map->setObjectName(integer ? QStringLiteral("IntegerMap") : QStringLiteral("FloatMap"));
    p.map->setHorizontalHeaderLabels({QStringLiteral("Virtual"), QStringLiteral("Points to")});
    p.map->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.map->setSelectionMode(QAbstractItemView::SingleSelection);
    p.map->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.map->verticalHeader()->hide();
    p.map->setContextMenuPolicy(Qt::CustomContextMenu);
    p.map->setToolTip(QStringLiteral("Drop a register from the list on a row, or select the row and the register "
                                     "and press Enter. Right-click a row to reset it."));
    // Drag and drop is handled in eventFilter on the viewport, not by the table itself.
    p.map->viewport()->setAcceptDrops(true);
    p.map->viewport()->installEventFilter(this);
    row->addWidget(p.map, 2);

    // Row r of the map is added together with pointers[r]. Skipped names add neither, so the row
    // index and the pointer index stay in step everywhere else.
    if (ConfigInMemory) {
        for (int k = 1; k <= VirtualRegisterMap::kPointers; ++k) {
            const QString name = VirtualRegisterMap::pointerName(p.kind, k);
            const int reg = ConfigInMemory->FindRegister(name);
            if (reg < 0)
                continue;
            p.pointers << addRegister(group, name, ItemRegister::Kind::Integer);
            const int r = p.map->rowCount();
            p.map->insertRow(r);
            // The "Virtual" cell shows the pointer register's own reference number. The "Points
            // to" cell stays empty until setTarget fills it.
            p.map->setItem(r, kVirtualColumn, new QTableWidgetItem(QString::number(ConfigInMemory->ReferenceNumber(reg))));
            p.map->setItem(r, kPointsToColumn, new QTableWidgetItem);
        }
    }

    p.assign = new QPushButton(QStringLiteral("<< Assign"), pageWidget);
    p.assign->setObjectName(integer ? QStringLiteral("IntegerAssign") : QStringLiteral("FloatAssign"));
    p.assign->setAutoDefault(false);
    p.assign->setToolTip(QStringLiteral("Point the selected map row at the selected register."));
    row->addWidget(p.assign, 0, Qt::AlignVCenter);

    auto *listBox = new QGroupBox(listTitle, pageWidget);
    auto *listLayout = new QVBoxLayout(listBox);
    p.candidates = new RegisterCandidateGrid(p.kind, listBox);
    p.candidates->setObjectName(integer ? QStringLiteral("IntegerRegisters") : QStringLiteral("FloatRegisters"));
    p.candidates->setToolTip(QStringLiteral("Drag a register onto a row of the map, or select it and press Enter."));
    // Only registers whose data type isCandidate accepts for this kind are listed, each by its
    // reference number and description.
    if (ConfigInMemory) {
        for (int i = 0; i < ConfigInMemory->Lines.size(); ++i) {
            if (VirtualRegisterMap::isCandidate(p.kind, ConfigInMemory->GetDataType(i)))
                p.candidates->addCandidate(ConfigInMemory->ReferenceNumber(ConfigInMemory->GetOffSet(i)),
                                           ConfigInMemory->GetDescription(i));
        }
    }
    p.candidates->resizeColumnToContents(0);
    listLayout->addWidget(p.candidates);
    row->addWidget(listBox, 3);

    p.menu = new QMenu(p.map);
    QAction *reset = p.menu->addAction(QStringLiteral("&Reset to default"));
    reset->setObjectName(QStringLiteral("ResetToDefault"));
    // The lambdas capture the kind and look up the page each time they run, not a reference to p.
    const Kind kind = p.kind;
    connect(reset, &QAction::triggered, this, [this, kind] { resetToDefault(kind, page(kind).map->currentRow()); });
    connect(p.map, &QWidget::customContextMenuRequested, this, [this, kind](const QPoint &pos) {
        const Page &pg = page(kind);
        // A right-click below the last row gives -1 and opens no menu. Selecting the row first
        // makes "Reset to default" act on map->currentRow().
        const int r = pg.map->rowAt(pos.y());
        if (r < 0)
            return;
        pg.map->selectRow(r);
        pg.menu->popup(pg.map->viewport()->mapToGlobal(pos));
    });
    // Enter in the list (see eventFilter) or a double click assigns the register
    p.candidates->installEventFilter(this);
    connect(p.candidates, &QAbstractItemView::doubleClicked, this, [this, kind] { assignCurrent(kind); });
    connect(p.assign, &QPushButton::clicked, this, [this, kind] { assignCurrent(kind); });
}

// The text shown comes from addressText. The register number itself goes into Qt::UserRole, and
// writeGroup reads it back from there. Nothing changes when the cell is missing or no
// configuration is loaded.
void TFormCfgVirtualRegs::setTarget(Page &p, int row, int number)
{
    QTableWidgetItem *cell = p.map->item(row, kPointsToColumn);
    if (!cell || !ConfigInMemory)
        return;
    cell->setText(VirtualRegisterMap::addressText(*ConfigInMemory, p.kind, number));
    cell->setData(Qt::UserRole, number);
}

void TFormCfgVirtualRegs::showExtras()
{
    const QString m = model();
    for (Page *p : {&m_integer, &m_float}) {
        // Each pointer's number is held as a double, so it is rounded before mapTarget turns it
        // into the register number to show for this model.
        for (int row = 0; row < p->pointers.size(); ++row)
            setTarget(*p, row, VirtualRegisterMap::mapTarget(static_cast<int>(std::lround(p->pointers.at(row)->number())), m));
    }
}

bool TFormCfgVirtualRegs::assign(Kind kind, int row, int address)
{
    Page &p = page(kind);
    // Out-of-range rows are refused, and so is a non-positive address, such as the 0 left when a
    // drop does not decode.
    if (row < 0 || row >= p.pointers.size() || address <= 0)
        return false;
    const QString text = QString::number(address);
    // A duplicate is found by comparing each row's "Points to" text with the decimal address. The
    // existing row is selected, so the user sees where the register is already used.
    for (int r = 0; r < p.map->rowCount(); ++r) {
        if (p.map->item(r, kPointsToColumn)->text() == text) {
            p.map->selectRow(r);
            QApplication::beep();
            return false;
        }
    }
    // The display address is turned into a register number. That number is both shown and stored
    // in the pointer, and registerEdited puts it into the configuration in memory at once.
    const int number = VirtualRegisterMap::numberOfAddress(address);
    setTarget(p, row, number);
    p.pointers.at(row)->setNumber(number);
    registerEdited(p.pointers.at(row));
    p.map->selectRow(row);
    return true;
}

void TFormCfgVirtualRegs::resetToDefault(Kind kind, int row)
{
    Page &p = page(kind);
    if (row < 0 || row >= p.pointers.size())
        return;
    // The default address depends on the kind and, for floats, on the model. It is converted to a
    // register number just as a dropped address is.
    const int number = VirtualRegisterMap::numberOfAddress(VirtualRegisterMap::defaultAddress(kind, model()));
    setTarget(p, row, number);
    p.pointers.at(row)->setNumber(number);
    registerEdited(p.pointers.at(row));
}

void TFormCfgVirtualRegs::assignCurrent(Kind kind)
{
    const Page &p = page(kind);
    // The list selection is checked before the map row, so the prompt names the first choice that
    // is missing.
    if (p.candidates->currentRow() < 0) {
        notify(QStringLiteral("Select the register to point to in the list."));
        return;
    }
    if (p.map->currentRow() < 0) {
        notify(QStringLiteral("Select the row of the map that should point to the register."));
        return;
    }
    assign(kind, p.map->currentRow(), p.candidates->currentAddress());
}

void TFormCfgVirtualRegs::writeGroup(ItemGroup *group, QStringList &failed)
{
    // every pointer holds the register its row shows (a larger number than the model maps
    // is written as the register shown)
    QList<ItemRegister *> pointers;
    // The numbers shown in the map are copied into the pointers before the base class writes them.
    // The integer page is walked first, so the pointers go out integer map first.
    for (Page *p : {&m_integer, &m_float}) {
        for (int row = 0; row < p->pointers.size(); ++row) {
            p->pointers.at(row)->setNumber(p->map->item(row, kPointsToColumn)->data(Qt::UserRole).toInt());
            pointers << p->pointers.at(row);
        }
    }
    // All pointers are reported together in one call before the group is written.
    registersEdited(pointers);
    ItemScreen::writeGroup(group, failed);
}

bool TFormCfgVirtualRegs::eventFilter(QObject *watched, QEvent *event)
{
    for (Page *p : {&m_integer, &m_float}) {
        // Enter or Return in a candidate list assigns the selected register, and the key is
        // consumed. Any other key falls through, and the viewport test below skips it.
        if (watched == p->candidates && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                assignCurrent(p->kind);
                return true;
            }
        }
        if (watched != p->map->viewport())
            continue;
        const QEvent::Type type = event->type();
        // Events on a map viewport other than drag and drop leave the loop and go to
        // ItemScreen::eventFilter.
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            break;
        auto *drop = static_cast<QDropEvent *>(event);
        Kind kind = Kind::Integer;
        int address = 0;
        // The drop position's y value is rounded to find the row under the cursor. rowAt gives -1
        // below the last row.
        const int row = p->map->rowAt(qRound(drop->position().y()));
        // A drag is refused when its data does not decode or comes from the other kind's list.
        // DragEnter is accepted without a row so the drag can go on moving; DragMove and Drop need
        // one.
        if (!RegisterCandidateGrid::decode(drop->mimeData(), kind, address) || kind != p->kind
            || (type != QEvent::DragEnter && row < 0)) {
            drop->ignore();
            return true;
        }
        // Accepting on DragEnter and DragMove lets the drop happen. Only the Drop event actually
        // assigns the register.
        drop->acceptProposedAction();
        if (type == QEvent::Drop)
            assign(p->kind, row, address);
        return true;
    }
    return ItemScreen::eventFilter(watched, event);
}

void TFormCfgVirtualRegs::find(int searchOn, bool next)
{
    // Tab index 1 is the float page, because it is added second.
    const Page &p = m_pages->currentIndex() == 1 ? m_float : m_integer;
    // Search options 0 and 1 search the shown page's candidate list, and options 2 and 3 search
    // its map.
    QTableWidget *grid = searchOn <= 1 ? static_cast<QTableWidget *>(p.candidates) : p.map;
    // For "next", the search starts after the current row. With no current row that is -1 + 1 = 0,
    // the same as a new search.
    const int start = next ? grid->currentRow() + 1 : 0;
    switch (searchOn) {
    case 0:
        // Description (column 1) matches anywhere in the text; the other options match from the
        // start of the cell.
        GridFindSubstring(grid, start, 1, m_find->text());
        break;
    case 1:
        GridFindPrefix(grid, start, 0, m_find->text());
        break;
    case 2:
        GridFindPrefix(grid, start, kVirtualColumn, m_find->text());
        break;
    default:
        GridFindPrefix(grid, start, kPointsToColumn, m_find->text());
        break;
    }
}
