// SPDX-License-Identifier: GPL-2.0-or-later
// The position sensor sweep of "Nemorak NT" ("FormNTCalPosnSens"): 16-bit drive, signed
// count registers.
#pragma once

#include "calibration/TFormCalPosnSens.h"

class TFormNTCalPosnSens : public TFormCalPosnSens
{
    Q_OBJECT
public:
    explicit TFormNTCalPosnSens(QWidget *parent = nullptr)
        : TFormCalPosnSens(true, parent)
    {
        setObjectName(QStringLiteral("FormNTCalPosnSens"));
    }
};
