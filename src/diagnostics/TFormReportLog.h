// SPDX-License-Identifier: GPL-2.0-or-later
// The log screen's report: valve data of the log and the process log, percent and
// temperature graphs; the graph page captions the tag "Tag Number".
#pragma once

#include "diagnostics/TFormReport.h"

class TFormReportLog : public TFormReport
{
public:
    TFormReportLog()
        : TFormReport(QStringLiteral("Logger Report"))
    {
        setGraphPageTagCaption(QStringLiteral("Tag Number"));
    }
};
