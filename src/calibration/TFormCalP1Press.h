// SPDX-License-Identifier: GPL-2.0-or-later
// Calibration of the P1 process pressure transducer ("FormCalP1Press").
#pragma once

#include "calibration/TPressureCalWizard.h"

class TFormCalP1Press : public TPressureCalWizard
{
    Q_OBJECT
public:
    explicit TFormCalP1Press(QWidget *parent = nullptr)
        : TPressureCalWizard({1}, parent)
    {
        setObjectName(QStringLiteral("FormCalP1Press"));
    }
};
