// SPDX-License-Identifier: GPL-2.0-or-later
// "Alarm Configuration": which alarm classes the device raises (bits of "ALARM_MASK"; an
// unchecked box masks its alarm) and the limits of the setpoint and positioner errors.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgHealth : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgHealth(QWidget *parent = nullptr);
};
