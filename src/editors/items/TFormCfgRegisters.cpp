// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgRegisters.h"

#include "device/ConfigValueText.h"
#include "device/DeviceGlobals.h"
#include "device/RegisterValueCheck.h"
#include "device/TqnDeviceCfg.h"
#include "editors/HostWindow.h"
#include "editors/items/GridFindBar.h"
#include "editors/items/TFormEditRegister.h"
#include "foundation/Globals.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnPellorin.h"
#include "foundation/ValueText.h"
#include "foundation/widgets/GridSearch.h"
#include "foundation/widgets/TqnNotifyUser.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kAddressColumn = 0;
constexpr int kDescriptionColumn = 1;
constexpr int kValueColumn = 2;
/// Blink period of the message line, in ms; a blinking message lasts as long as a notice.
constexpr int kBlinkMs = 400;
// The number of timer ticks the blinking lasts. Integer division drops any remainder: a 5000 ms
// notice would give 12 ticks, or 4800 ms.
constexpr int kBlinks = TqnNotifyUser::kNoticeMs / kBlinkMs;

/// A value text as the grid shows it: floats in the user's locale, other values as stored.
QString displayText(const QString &typeCode, const QString &tableText)
{
    // Only type letter F is turned into the user's locale; all other values are shown just as the
    // table stores them.
    return TqnDeviceDef::TypeLetter(typeCode) == u'F' ? ValueText::forDisplay(tableText) : tableText;
}
} // namespace

bool TFormCfgRegisters::isListed(const QString &typeCode)
{
    // Registers of type letter P are left out even when they are writable.
    return TqnDeviceDef::IsWritable(typeCode) && TqnDeviceDef::TypeLetter(typeCode) != u'P';
}

TFormCfgRegisters::TFormCfgRegisters(QWidget *parent)
    : ItemScreen(QStringLiteral("FormCfgRegisters"), QStringLiteral(" Edit Registers "), parent),
      m_grid(new QTableWidget(0, 3, frame())), m_message(new QLabel(frame()))
{
    // The frame's layout is cast without a check, so it must be a QVBoxLayout; the find bar, grid,
    // message line and buttons are stacked in it in this order.
    auto *box = static_cast<QVBoxLayout *>(frame()->layout());
    m_find = new GridFindBar({QStringLiteral("Description"), QStringLiteral("Register")},
                             QStringLiteral("Type in register or text to find."), frame());
    box->addWidget(m_find);

    m_grid->setObjectName(QStringLiteral("Registers"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Registers"), QStringLiteral("Description"), QStringLiteral("Value")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // a double click opens the editor window; typing edits the value in place
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(kDescriptionColumn, QHeaderView::Stretch);
    m_grid->setToolTip(QStringLiteral("Type a new value into the Value column, or double-click a row to open the register."));
    m_grid->setMinimumHeight(320);
    box->addWidget(m_grid, 1);

    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    box->addWidget(m_message);

    auto *commands = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("Help"), frame());
    help->setObjectName(QStringLiteral("HelpButton"));
    // Without auto-default, pressing Enter in the grid or the find box does not press Help.
    help->setAutoDefault(false);
    commands->addStretch();
    commands->addWidget(help);
    box->addLayout(commands);

    connect(m_find, &GridFindBar::findRequested, this, &TFormCfgRegisters::find);
    connect(m_grid, &QTableWidget::itemChanged, this, &TFormCfgRegisters::valueEdited);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { openEditor(row); });
    connect(help, &QPushButton::clicked, this, [this] {
        emit helpRequested(HelpTopics::kEditRegisters);
        HostWindow::showHelp(this, HelpTopics::kEditRegisters);
    });
    m_blink.setInterval(kBlinkMs);
    // Each tick counts down and swaps the text between empty and m_blinkText; when the count
    // reaches zero, clearMessage stops the timer and empties the line.
    connect(&m_blink, &QTimer::timeout, this, [this] {
        if (--m_blinksLeft <= 0) {
            clearMessage();
            return;
        }
        m_message->setText(m_message->text().isEmpty() ? m_blinkText : QString());
    });
}

void TFormCfgRegisters::showExtras() { fill(); }

void TFormCfgRegisters::fill()
{
    // Setting items below would otherwise reach valueEdited through itemChanged as if the user had
    // typed them.
    m_filling = true;
    m_grid->setRowCount(0);
    if (ConfigInMemory) {
        // Rows follow the table order of the configuration, skipping types that isListed refuses.
        // With no configuration in memory the grid stays empty.
        for (int i = 0; i < ConfigInMemory->Lines.size(); ++i) {
            const QString code = ConfigInMemory->GetDataType(i);
            if (!isListed(code))
                continue;
            const int reg = ConfigInMemory->GetOffSet(i);
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            // The cell shows the reference number, while the register offset is kept in its user
            // data; every later lookup from a row goes through that offset.
            auto *address = new QTableWidgetItem(QString::number(ConfigInMemory->ReferenceNumber(reg)));
            // The address and description cells lack Qt::ItemIsEditable. Only the value cell keeps
            // the default flags and can be typed into.
            address->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            address->setData(Qt::UserRole, reg);
            auto *description = new QTableWidgetItem(ConfigInMemory->GetDescription(i));
            description->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            auto *value = new QTableWidgetItem(displayText(code, ConfigInMemory->GetValue(i)));
            m_grid->setItem(row, kAddressColumn, address);
            m_grid->setItem(row, kDescriptionColumn, description);
            m_grid->setItem(row, kValueColumn, value);
        }
    }
    m_grid->resizeColumnToContents(kAddressColumn);
    m_filling = false;
}

int TFormCfgRegisters::rowOfRegister(int reg) const
{
    // A linear scan of the address cells; it returns -1 for a register the grid does not list,
    // which showRowValue ignores.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        if (m_grid->item(row, kAddressColumn)->data(Qt::UserRole).toInt() == reg)
            return row;
    }
    return -1;
}

void TFormCfgRegisters::showRowValue(int row, const QString &tableText)
{
    if (row < 0 || !ConfigInMemory)
        return;
    const int reg = m_grid->item(row, kAddressColumn)->data(Qt::UserRole).toInt();
    // The earlier flag is restored, not cleared, so a call made during fill leaves fill's guard in
    // place. Setting the text must not come back to valueEdited.
    const bool was = m_filling;
    m_filling = true;
    m_grid->item(row, kValueColumn)->setText(displayText(ConfigInMemory->GetDataTypeOf(reg), tableText));
    m_filling = was;
}

void TFormCfgRegisters::valueEdited(QTableWidgetItem *item)
{
    // Only typing in the Value column counts; updates made by fill and showRowValue are ignored.
    if (m_filling || !item || item->column() != kValueColumn || !ConfigInMemory)
        return;
    const int row = item->row();
    const int reg = m_grid->item(row, kAddressColumn)->data(Qt::UserRole).toInt();
    const QString code = ConfigInMemory->GetDataTypeOf(reg);
    const QString range = ConfigInMemory->GetRangeOf(reg);
    const QString typed = item->text();
    const RegisterValueCheck::Result result = RegisterValueCheck::check(code, range, typed);
    if (result.verdict != RegisterValueCheck::Verdict::Accepted) {
        // refused: the table keeps its value; the cell keeps the focus with the text typed
        showRowValue(row, ConfigInMemory->GetValueOf(reg));
        clearMessage();
        TqnNotifyUser::Create(RegisterValueCheck::notice(result.verdict, code, range), false, m_message);
        QApplication::beep();
        // Deferred until the current edit has closed. The cell is looked up again by row, because
        // the grid may have changed in the meantime. Then the typed text is put back into the new
        // editor and selected.
        QTimer::singleShot(0, this, [this, row, typed] {
            QTableWidgetItem *cell = m_grid->item(row, kValueColumn);
            if (!cell)
                return;
            m_grid->setCurrentItem(cell);
            m_grid->editItem(cell);
            if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
                editor->setText(typed);
                editor->selectAll();
            }
        });
        return;
    }
    clearMessage();
    // the same value in another writing is no change, and the table keeps its text
    if (ConfigValueText::sameValue(code, ConfigInMemory->GetValueOf(reg), result.tableText)) {
        showRowValue(row, ConfigInMemory->GetValueOf(reg));
        return;
    }
    // The table text from the check, not the typed text, is stored and then shown through
    // displayText.
    ConfigInMemory->SetValueOf(reg, result.tableText);
    raiseChanged();
    showRowValue(row, result.tableText);
}

void TFormCfgRegisters::find(int searchOn, bool next)
{
    // Choice 1 searches the register column; any other choice searches the description.
    const int column = searchOn == 1 ? kAddressColumn : kDescriptionColumn;
    // Find Next starts one row after the current row. With no current row (-1) it starts at row 0,
    // as a fresh search does.
    GridFindSubstring(m_grid, next ? m_grid->currentRow() + 1 : 0, column, m_find->text());
}

void TFormCfgRegisters::clearMessage()
{
    m_blink.stop();
    // Deletes only the notices parented directly to the message line, such as the one valueEdited
    // creates.
    qDeleteAll(m_message->findChildren<TqnNotifyUser *>(QString(), Qt::FindDirectChildrenOnly));
    m_message->clear();
}

void TFormCfgRegisters::blinkMessage(const QString &text)
{
    // Any earlier notice or blink is stopped first, so only one message shows at a time.
    clearMessage();
    m_message->setVisible(true);
    m_message->setText(text);
    m_blinkText = text;
    // Each start resets the count, so a new blink lasts the full kBlinks ticks.
    m_blinksLeft = kBlinks;
    m_blink.start();
}

void TFormCfgRegisters::openEditor(int row)
{
    // Out-of-range rows and a missing configuration are ignored, so openEditor can be called from
    // outside with any row.
    if (row < 0 || row >= m_grid->rowCount() || !ConfigInMemory)
        return;
    const int reg = m_grid->item(row, kAddressColumn)->data(Qt::UserRole).toInt();
    const QString name = ConfigInMemory->GetNameOf(reg);
    // The availability check is made only when a device is online and identified; offline, every
    // listed register can be opened.
    const bool connected = Pellorin && Pellorin->Online && DeviceCfg && DeviceCfg->Identified;
    if (connected && DeviceCfg->IndexOfName(name) < 0) {
        blinkMessage(QStringLiteral("Register not available on connected Nemorak."));
        return;
    }
    // The earlier editor window, if one is still open, is deleted; the QPointer is null once that
    // window has gone, so at most one editor exists.
    delete m_editor;
    // The editor gets the shown reference number and description. Its tableChanged reports the
    // register offset, which rowOfRegister matches against the cells' user data.
    m_editor = new TFormEditRegister(m_grid->item(row, kAddressColumn)->text().toInt(),
                                     m_grid->item(row, kDescriptionColumn)->text(), this);
    connect(m_editor, &TFormEditRegister::tableChanged, this, [this](int changed, const QString &text) {
        showRowValue(rowOfRegister(changed), text);
        raiseChanged();
    });
    m_editor->show();
    m_editor->activateWindow();
}
