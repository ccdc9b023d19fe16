// SPDX-License-Identifier: GPL-2.0-or-later
// "Position Cutoff": the position below which the valve closes fully and above which it opens
// fully, and whether each cutoff alerts (bits 64 and 128 of the shared "ALERT_MASK").
#pragma once

#include "editors/items/ItemScreen.h"

class TFormMPC : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormMPC(QWidget *parent = nullptr);
};
