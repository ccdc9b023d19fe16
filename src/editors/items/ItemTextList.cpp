// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemTextList.h"

#include "editors/items/ItemRegister.h"

// Binds a text register to a combo box: a user's choice writes the entry's text into the register
// and commits it before chosen() fires, and showValue() selects the register's text back.
ItemTextList::ItemTextList(ItemRegister *reg, const QStringList &entries, QWidget *parent)
    : QComboBox(parent), ItemControl(reg)
{
    addItems(entries);
    setCurrentIndex(-1);
    // Only user choices emit activated, so showText() never writes back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString text = itemText(index);
        if (m_register) {
            m_register->setText(text);
            committed();
        }
        emit chosen(text);
    });
}

void ItemTextList::showText(const QString &text) { setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive)); }

void ItemTextList::showValue()
{
    if (m_register)
        showText(m_register->text());
}
