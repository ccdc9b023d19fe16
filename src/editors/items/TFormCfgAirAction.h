// SPDX-License-Identifier: GPL-2.0-or-later
// "Air Action": whether air opens or closes the valve ("MODE_AIR"); "AIR_ACTION" keeps the
// chosen button's caption as text for reports and recorded files.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgAirAction : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgAirAction(QWidget *parent = nullptr);
};
