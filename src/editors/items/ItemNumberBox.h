// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric box of the item screens: a NumberField (limits, display format, integer-only;
// values outside refused) bound to a register - it shows the register's value and a value the
// user commits goes into the register. Unbound (no register), the screen gives it its value with
// setValue() and handles valueCommitted.
#pragma once

#include "editors/items/ItemControl.h"
#include "foundation/widgets/NumberField.h"

class ItemNumberBox : public NumberField, public ItemControl
{
    Q_OBJECT
public:
    ItemNumberBox(ItemRegister *reg, const NumberFormat &format, QWidget *parent = nullptr);

    void showValue() override;
};
