// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemBitBox.h"

#include "editors/items/ItemRegister.h"

#include <cmath>

ItemBitBox::ItemBitBox(ItemRegister *reg, quint16 bit, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), ItemControl(reg), m_bit(bit)
{
    // clicked: only the user's own changes, not the ones showValue makes
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        // An unbound box changes nothing and reports no commit.
        if (!m_register)
            return;
        // The number is rounded to a whole word before the bit changes. For example, word 5 with
        // bit 4 unchecked gives 5 & ~4 = 1, and the other bits keep their values.
        const auto word = static_cast<quint16>(std::lround(m_register->number()));
        m_register->setNumber(withBit(word, m_bit, checked));
        committed();
    });
}

void ItemBitBox::showValue()
{
    // Checked when any bit of the mask is set in the rounded word.
    if (m_register)
        setChecked((static_cast<quint16>(std::lround(m_register->number())) & m_bit) != 0);
}
