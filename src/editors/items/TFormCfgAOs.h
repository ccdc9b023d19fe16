// SPDX-License-Identifier: GPL-2.0-or-later
// "Analog Outputs" of "Nemorak II" and "Nemorak 3": output 1 sends the register its pointer
// names, scaled by the values at 4 and 20 mA; output 2 is the one of TFormSingleAO.
#pragma once

#include "editors/items/TFormSingleAO.h"

class TFormCfgAOs : public TFormSingleAO
{
    Q_OBJECT
public:
    explicit TFormCfgAOs(QWidget *parent = nullptr);
};
