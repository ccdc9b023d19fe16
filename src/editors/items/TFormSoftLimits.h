// SPDX-License-Identifier: GPL-2.0-or-later
// "Stroke Limits": the highest and lowest positions the positioner drives the closure member
// to; on "Nemorak 3" also whether reaching a limit alerts (bit 256 of the shared "ALERT_MASK").
// The model is the connected device's, or the configuration in memory's without a device.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormSoftLimits : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormSoftLimits(QWidget *parent = nullptr);
};
