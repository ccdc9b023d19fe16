// SPDX-License-Identifier: GPL-2.0-or-later
// The process screen's report: valve data and the process, pump curve and temperature
// graphs.
#pragma once

#include "diagnostics/TFormReport.h"

class TFormSigReports : public TFormReport
{
public:
    TFormSigReports()
        : TFormReport(QStringLiteral("Process Signature Report"))
    {
    }
};
