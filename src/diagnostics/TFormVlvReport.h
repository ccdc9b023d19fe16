// SPDX-License-Identifier: GPL-2.0-or-later
// The valve screen's report: valve data, response figures of the signature and the
// valve signature, thrust and balance graphs.
#pragma once

#include "diagnostics/TFormReport.h"

class TFormVlvReport : public TFormReport
{
public:
    TFormVlvReport()
        : TFormReport(QStringLiteral("Valve Signature Report"))
    {
    }
};
