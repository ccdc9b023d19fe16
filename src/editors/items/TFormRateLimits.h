// SPDX-License-Identifier: GPL-2.0-or-later
// "Stroke Rate Limits": the fastest opening and closing rates, and whether the rate alert is
// on (bit 4096 of the shared "ALERT_MASK").
#pragma once

#include "editors/items/ItemScreen.h"

class TFormRateLimits : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormRateLimits(QWidget *parent = nullptr);
};
