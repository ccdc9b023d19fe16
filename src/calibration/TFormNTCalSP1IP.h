// SPDX-License-Identifier: GPL-2.0-or-later
// The I/P drive calibration of "Nemorak NT" ("FormNTCalSP1IP"): the same pages with a 16-bit
// drive slider.
#pragma once

#include "calibration/TFormCalSP1IP.h"

class TFormNTCalSP1IP : public TFormCalSP1IP
{
    Q_OBJECT
public:
    explicit TFormNTCalSP1IP(QWidget *parent = nullptr)
        : TFormCalSP1IP(true, parent)
    {
        setObjectName(QStringLiteral("FormNTCalSP1IP"));
    }
};
