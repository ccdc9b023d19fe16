// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormQuickCal.h"

#include "calibration/core/DeviceRunStatus.h"

// All behaviour lives in TFormActCal. This constructor only supplies the Kind: caption,
// instruction text, the DeviceRunStatus::kQuick run status and a flag that TFormActCal interprets.
TFormQuickCal::TFormQuickCal(QWidget *parent)
    : TFormActCal(Kind{QStringLiteral(" Quick Calibration "),
                       QStringLiteral("The Nemorak 3 performs three operations at once.  Actuator calibration, Stroke "
                                      "calibration and Auto Tune.  Enter the supply pressure and click Start.  The "
                                      "calibration will commence and take ~2-5 minutes."),
                       DeviceRunStatus::kQuick, true},
                  parent)
{
    // Set after the base constructor, so it replaces any name the base gave.
    setObjectName(QStringLiteral("FormQuickCal"));
}
