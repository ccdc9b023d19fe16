// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormSelectReg.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/widgets/GridSearch.h"

#include <QActionGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Column indices shared by the table, the find routine and the address/description getters.
constexpr int kAddressColumn = 0;
constexpr int kDescriptionColumn = 1;
} // namespace

TFormSelectReg::TFormSelectReg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelectReg"));
    setWindowTitle(QStringLiteral("Select Register"));
    setModal(true);
    resize(520, 440);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Select the register from the list below by clicking on it then clicking OK."), this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto *findRow = new QHBoxLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("FindBox"));
    m_find->setToolTip(QStringLiteral("Type in text to find."));
    auto *searchOn = new QToolButton(this);
    searchOn->setObjectName(QStringLiteral("SearchOn"));
    searchOn->setText(QStringLiteral("Search on"));
    searchOn->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(searchOn);
    // The action group makes "Description" and "Register" exclusive, so exactly one search mode is
    // checked; "Description" is checked first.
    auto *choice = new QActionGroup(menu);
    m_onDescription = menu->addAction(QStringLiteral("Description"));
    m_onRegister = menu->addAction(QStringLiteral("Register"));
    for (QAction *a : {m_onDescription, m_onRegister}) {
        a->setCheckable(true);
        choice->addAction(a);
    }
    m_onDescription->setChecked(true);
    searchOn->setMenu(menu);
    auto *findNext = new QPushButton(QStringLiteral("Find Next"), this);
    findNext->setObjectName(QStringLiteral("FindNext"));
    // Not auto-default, so focusing Find Next does not make it the dialog's default button.
    findNext->setAutoDefault(false);
    findRow->addWidget(m_find, 1);
    findRow->addWidget(searchOn);
    findRow->addWidget(findNext);
    layout->addLayout(findRow);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("Registers"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Registers"), QStringLiteral("Description")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are read-only and selected one at a time; address() and description() read the current
    // row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Without a configuration in memory the table stays empty. OK then does nothing, since no row
    // can be current.
    if (ConfigInMemory) {
        for (int i = 0; i < ConfigInMemory->Lines.size(); ++i) {
            const int reg = ConfigInMemory->GetOffSet(i);
            const QString address = QString::number(ConfigInMemory->ReferenceNumber(reg));
            // The test is on the decimal text of the display address: an address whose text begins
            // with the digit 5 is skipped. Skipped lines leave no row, so a grid row number need
            // not equal the line index i.
            if (address.startsWith(u'5'))
                continue; // text registers are never pointed to
            // Rows are appended, so the table keeps the configuration's line order.
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            m_grid->setItem(row, kAddressColumn, new QTableWidgetItem(address));
            m_grid->setItem(row, kDescriptionColumn, new QTableWidgetItem(ConfigInMemory->GetDescription(i)));
        }
    }
    m_grid->resizeColumnToContents(kAddressColumn);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    layout->addWidget(buttons);

    // textEdited fires only on the user's typing, and each keystroke searches again from the first
    // row.
    connect(m_find, &QLineEdit::textEdited, this, [this] { find(0); });
    // With no current row, currentRow() is -1, so Find Next starts at row 0.
    connect(findNext, &QPushButton::clicked, this, [this] { find(m_grid->currentRow() + 1); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    // OK with no current row leaves the dialog open instead of answering empty texts.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_grid->currentRow() >= 0)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFormSelectReg::find(int startRow)
{
    // Register mode matches the typed text as a prefix of the address column. Description mode
    // matches it anywhere in the description column.
    if (m_onRegister->isChecked())
        GridFindPrefix(m_grid, startRow, kAddressColumn, m_find->text());
    else
        GridFindSubstring(m_grid, startRow, kDescriptionColumn, m_find->text());
}

QString TFormSelectReg::address() const
{
    // With no current row, currentRow() is -1, item() gives no item and the answer is empty.
    const QTableWidgetItem *item = m_grid->item(m_grid->currentRow(), kAddressColumn);
    return item ? item->text() : QString();
}

QString TFormSelectReg::description() const
{
    const QTableWidgetItem *item = m_grid->item(m_grid->currentRow(), kDescriptionColumn);
    return item ? item->text() : QString();
}

bool TFormSelectReg::pick(QWidget *parent, QString &address, QString &description)
{
    // The picker lives on the stack; the chosen texts are copied out before it is destroyed on
    // return.
    TFormSelectReg picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return false;
    address = picker.address();
    description = picker.description();
    return true;
}
