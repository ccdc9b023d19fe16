// SPDX-License-Identifier: GPL-2.0-or-later
// The friction screen's report: valve data and the position response with friction and
// thrust graphs; the header also names the second pair's files (#3, #4).
#pragma once

#include "diagnostics/TFormReport.h"

class TFormFrictionReport : public TFormReport
{
public:
    TFormFrictionReport()
        : TFormReport(QStringLiteral("Friction Report"))
    {
    }
};
