// SPDX-License-Identifier: GPL-2.0-or-later
// The position meter's settings ("posnmeterprops.spf" in the device's folder): the operating
// region between "MinOp" and "MaxOp", the soft-limit regions below "SoftLimitMin" and above
// "SoftLimitMax", their colours and the peak markers.
#pragma once

#include "monitor/core/TqnMeterSettings.h"

class PositionMeterSettings
{
public:
    static const QString kFileName; ///< "posnmeterprops.spf"

    /// The values a missing file is created with, in the file's order.
    void setDefaults();

    bool useOpRegion() const { return list.boolValue(QStringLiteral("UseOpRegion"), false); }
    bool peakMin() const { return list.boolValue(QStringLiteral("PeakMinToggle"), false); }
    bool peakMax() const { return list.boolValue(QStringLiteral("PeakMaxToggle"), false); }
    double softLimitMin() const { return list.numberValue(QStringLiteral("SoftLimitMin"), -10); }
    double softLimitMax() const { return list.numberValue(QStringLiteral("SoftLimitMax"), 110); }
    double minOp() const { return list.numberValue(QStringLiteral("MinOp"), 0); }
    double maxOp() const { return list.numberValue(QStringLiteral("MaxOp"), 100); }
    int softLimitMinimumColor() const { return list.intValue(QStringLiteral("SoftLimitMinimumColor"), 32768); }
    int softLimitMaximumColor() const { return list.intValue(QStringLiteral("SoftLimitMaximumColor"), 32768); }
    int operatingRegionColor() const { return list.intValue(QStringLiteral("OperatingRegionColor"), -16777201); }

    /// The device's soft limits of travel (in %) narrow the operating region: with the region
    /// in use, a "MaxOp" at or above `slmtMax` becomes `slmtMax` together with "SoftLimitMax",
    /// and a "MinOp" at or below `slmtMin` becomes `slmtMin` together with "SoftLimitMin".
    /// Answers whether anything changed (the file is then to be saved).
    bool applySoftLimits(double slmtMin, double slmtMax);

    TqnMeterSettings list;
};
