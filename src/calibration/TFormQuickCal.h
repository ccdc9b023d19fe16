// SPDX-License-Identifier: GPL-2.0-or-later
// The quick calibration ("FormQuickCal", "Nemorak 3"): actuator calibration, stroke
// calibration and automatic tuning run by the device at once (command 4). See TFormActCal.
#pragma once

#include "calibration/TFormActCal.h"

class TFormQuickCal : public TFormActCal
{
    Q_OBJECT
public:
    explicit TFormQuickCal(QWidget *parent = nullptr);
};
