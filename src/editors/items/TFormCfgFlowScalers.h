// SPDX-License-Identifier: GPL-2.0-or-later
// "Flow Scalers": the correction factors of the liquid and the gas flow, and the registers the
// flow calculation takes its external inputs from.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgFlowScalers : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgFlowScalers(QWidget *parent = nullptr);
};
