// SPDX-License-Identifier: GPL-2.0-or-later
// The process meter's settings ("procmeterprops.spf" in the device's folder): three regions
// in process units, the peak markers, the process slider's arrow-key step and its resolution.
#pragma once

#include "monitor/core/TqnMeterSettings.h"

class ProcessMeterSettings
{
public:
    static const QString kFileName; ///< "procmeterprops.spf"

    struct Region
    {
        bool shown = false;
        double min = 0;
        double max = 0;
        int color = 32768;
    };

    /// Region 1 to 3; `fallback` supplies what the file does not hold or holds unreadably.
    Region region(int n, const Region &fallback) const;
    Region region(int n) const { return region(n, Region()); }
    void setRegion(int n, const Region &region);
    bool peakMin() const { return list.boolValue(QStringLiteral("PeakMinToggle"), false); }
    bool peakMax() const { return list.boolValue(QStringLiteral("PeakMaxToggle"), false); }
    double smallStepSize(double fallback) const { return list.numberValue(QStringLiteral("SmallStepSize"), fallback); }
    /// "ProcessResolution" when it is 1, 10, 100 or 1000; 1 when missing, not a number or 0.
    /// Any other value counts as unreadable (badKeys) and gives 1 too.
    int processResolution() const;

    static bool isResolution(int value) { return value == 1 || value == 10 || value == 100 || value == 1000; }

    TqnMeterSettings list;
};
