// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemNumberBox.h"

#include "editors/items/ItemRegister.h"

ItemNumberBox::ItemNumberBox(ItemRegister *reg, const NumberFormat &format, QWidget *parent)
    : NumberField(format, parent), ItemControl(reg)
{
    // a float register's box shows the float's stored text and takes the same float as no change
    if (reg && reg->kind() == ItemRegister::Kind::Single)
        setSinglePrecision(true);
    // connected first: the register has the value before the screen's own handlers run
    connect(this, &NumberField::valueCommitted, this, [this](double v) {
        if (m_register) {
            m_register->setNumber(v);
            committed();
        }
    });
}

void ItemNumberBox::showValue()
{
    if (m_register)
        setValue(m_register->number());
}
