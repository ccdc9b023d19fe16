// SPDX-License-Identifier: GPL-2.0-or-later
// "Low Air": what the positioner does when the supply pressure is lost - the trip pressure, how
// long it waits and how fast it then moves the closure member to its fail position.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgLowAir : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgLowAir(QWidget *parent = nullptr);
};
