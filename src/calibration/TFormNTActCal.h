// SPDX-License-Identifier: GPL-2.0-or-later
// The actuator sweep of "Nemorak NT" ("FormNTActCal"): 16-bit drive, signed count registers.
#pragma once

#include "calibration/TFormSP1ActCal.h"

class TFormNTActCal : public TFormSP1ActCal
{
    Q_OBJECT
public:
    explicit TFormNTActCal(QWidget *parent = nullptr)
        : TFormSP1ActCal(true, parent)
    {
        setObjectName(QStringLiteral("FormNTActCal"));
    }
};
