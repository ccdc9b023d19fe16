// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemPointerBox.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/items/ItemRegister.h"
#include "editors/items/TFormSelectReg.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

// m_picker starts as the register picker; setPicker may replace it. A null picker makes "..." do
// nothing.
ItemPointerBox::ItemPointerBox(ItemRegister *reg, QWidget *parent)
    : QWidget(parent), ItemControl(reg), m_address(new QLineEdit(this)), m_pick(new QToolButton(this)),
      m_clear(new QToolButton(this)), m_description(new QLabel(this)), m_picker(&TFormSelectReg::pick)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The address box is named after the bound register, or "Pointer" when the box is unbound.
    m_address->setObjectName(reg ? reg->name() : QStringLiteral("Pointer"));
    m_address->setMaximumWidth(80);
    m_pick->setObjectName(QStringLiteral("PickButton"));
    m_pick->setText(QStringLiteral("..."));
    m_pick->setToolTip(QStringLiteral("Choose the register."));
    m_clear->setObjectName(QStringLiteral("ClearButton"));
    m_clear->setText(QStringLiteral("X"));
    m_clear->setToolTip(QStringLiteral("Point at no register (-1)."));
    m_description->setObjectName(QStringLiteral("Description"));
    m_description->setMinimumWidth(160);
    layout->addWidget(m_address);
    layout->addWidget(m_pick);
    layout->addWidget(m_clear);
    layout->addWidget(m_description, 1);
    // Focus given to the widget goes on to the address box.
    setFocusProxy(m_address);

    // editingFinished comes on Enter or on losing the focus; commitText ignores it when the text
    // is unchanged.
    connect(m_address, &QLineEdit::editingFinished, this, &ItemPointerBox::commitText);
    connect(m_clear, &QToolButton::clicked, this, [this] { commitTarget(-1); });
    connect(m_pick, &QToolButton::clicked, this, [this] {
        QString address, description;
        if (!m_picker || !m_picker(this, address, description))
            return;
        int reg = -1;
        // A picked address that is neither -1 nor positive is dropped, and the pointer keeps its
        // target.
        if (!registerOfAddress(address, reg))
            return;
        commitTarget(reg);
        // the picked description stands, even where the configuration has none
        m_description->setText(description);
    });
    // Starts by showing "-1" with no description, until showValue or setTarget gives a register.
    setTarget(-1);
}

void ItemPointerBox::setEditable(bool editable)
{
    m_address->setReadOnly(!editable);
    m_pick->setEnabled(editable);
    m_clear->setEnabled(editable);
}

QString ItemPointerBox::addressText(int reg)
{
    if (reg == -1)
        return QStringLiteral("-1");
    // With no configuration in memory, or a reference number that is not positive, the text is reg
    // + 1. For example, register 41 shows as "42".
    const int address = ConfigInMemory ? ConfigInMemory->ReferenceNumber(reg) : 0;
    return QString::number(address > 0 ? address : reg + 1);
}

bool ItemPointerBox::registerOfAddress(const QString &text, int &reg)
{
    bool ok = false;
    const int address = text.trimmed().toInt(&ok);
    // Refuses unparsable text, 0 and every negative number except -1. For example, "0" and "-5"
    // fail, while " 40001 " passes after trimming.
    if (!ok || (address != -1 && address <= 0))
        return false;
    // A positive address is converted by TqnDeviceDef::RegisterOfReference; -1 keeps meaning no
    // target.
    reg = address == -1 ? -1 : TqnDeviceDef::RegisterOfReference(address);
    return true;
}

void ItemPointerBox::setTarget(int reg)
{
    m_target = reg;
    // m_shown keeps the text as shown, so commitText can tell a real edit from a box left
    // unchanged.
    m_shown = addressText(reg);
    m_address->setText(m_shown);
    // There is no description for -1, or when there is no configuration in memory.
    m_description->setText(reg < 0 || !ConfigInMemory ? QString() : ConfigInMemory->GetDescriptionOf(reg));
}

void ItemPointerBox::showValue()
{
    if (m_register)
        setTarget(static_cast<int>(std::lround(m_register->number())));
}

void ItemPointerBox::commitText()
{
    // Leaving an unchanged box commits nothing: no register store and no pointerCommitted.
    if (m_address->text() == m_shown)
        return;
    int reg = -1;
    if (!registerOfAddress(m_address->text(), reg)) {
        // Invalid text beeps and goes back to the last shown text; the target stays as it was.
        QApplication::beep();
        m_address->setText(m_shown);
        return;
    }
    commitTarget(reg);
}

// Shows the target first, then stores it in the bound register and reports the commit.
// pointerCommitted is emitted even when the box is unbound, so the screen can handle that case
// itself.
void ItemPointerBox::commitTarget(int reg)
{
    setTarget(reg);
    if (m_register) {
        m_register->setNumber(reg);
        committed();
    }
    emit pointerCommitted(reg);
}
