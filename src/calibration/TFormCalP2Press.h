// SPDX-License-Identifier: GPL-2.0-or-later
// Calibration of the P2 process pressure transducer ("FormCalP2Press").
#pragma once

#include "calibration/TPressureCalWizard.h"

class TFormCalP2Press : public TPressureCalWizard
{
    Q_OBJECT
public:
    explicit TFormCalP2Press(QWidget *parent = nullptr)
        : TPressureCalWizard({2}, parent)
    {
        setObjectName(QStringLiteral("FormCalP2Press"));
    }
};
