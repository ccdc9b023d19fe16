// SPDX-License-Identifier: GPL-2.0-or-later
// A check box on one bit of a mask register: checked while the bit is set. Checking sets the
// bit and unchecking clears it; every other bit of the word keeps its value, so several boxes
// (and several screens) can share one mask register.
#pragma once

#include "editors/items/ItemControl.h"

#include <QCheckBox>

class ItemBitBox : public QCheckBox, public ItemControl
{
    Q_OBJECT
public:
    ItemBitBox(ItemRegister *reg, quint16 bit, const QString &caption, QWidget *parent = nullptr);

    quint16 bit() const { return m_bit; }
    void showValue() override;
    /// `word` with this box's bit set or cleared.
    static quint16 withBit(quint16 word, quint16 bit, bool set) { return set ? (word | bit) : (word & ~bit); }

private:
    quint16 m_bit;
};
