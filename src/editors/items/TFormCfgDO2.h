// SPDX-License-Identifier: GPL-2.0-or-later
// "Discrete Output Two": the register whose value the second discrete output sends as a pulse
// rate, the values at the lowest and the highest rate, and the highest rate.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgDO2 : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgDO2(QWidget *parent = nullptr);
};
