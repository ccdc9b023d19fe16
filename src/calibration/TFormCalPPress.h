// SPDX-License-Identifier: GPL-2.0-or-later
// Calibration of both process pressure transducers at once ("FormCalPPress"): one reference
// pressure serves P1 and P2, with the valve held open so both see it.
#pragma once

#include "calibration/TPressureCalWizard.h"

class TFormCalPPress : public TPressureCalWizard
{
    Q_OBJECT
public:
    explicit TFormCalPPress(QWidget *parent = nullptr)
        : TPressureCalWizard({1, 2}, parent)
    {
        setObjectName(QStringLiteral("FormCalPPress"));
    }
};
