// SPDX-License-Identifier: GPL-2.0-or-later
// "Flow Totalizer": which flow the totalizer adds up.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgFlowTot : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgFlowTot(QWidget *parent = nullptr);
};
