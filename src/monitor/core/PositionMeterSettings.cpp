// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/PositionMeterSettings.h"

const QString PositionMeterSettings::kFileName = QStringLiteral("posnmeterprops.spf");

void PositionMeterSettings::setDefaults()
{
    // Clearing first means the list holds only these ten keys, in this order; keys from an earlier
    // load are dropped, since setValue appends any key it does not find.
    list.clear();
    list.setValue(QStringLiteral("UseOpRegion"), QStringLiteral("False"));
    list.setValue(QStringLiteral("PeakMinToggle"), QStringLiteral("False"));
    list.setValue(QStringLiteral("PeakMaxToggle"), QStringLiteral("False"));
    list.setValue(QStringLiteral("SoftLimitMin"), QStringLiteral("-10"));
    list.setValue(QStringLiteral("SoftLimitMax"), QStringLiteral("110"));
    list.setValue(QStringLiteral("MinOp"), QStringLiteral("0"));
    list.setValue(QStringLiteral("MaxOp"), QStringLiteral("100"));
    // These three colour defaults equal the fallbacks of the header's getters, so a missing key
    // and a freshly made file show the same colours.
    list.setValue(QStringLiteral("SoftLimitMinimumColor"), QStringLiteral("32768"));
    list.setValue(QStringLiteral("SoftLimitMaximumColor"), QStringLiteral("32768"));
    list.setValue(QStringLiteral("OperatingRegionColor"), QStringLiteral("-16777201"));
}

bool PositionMeterSettings::applySoftLimits(double slmtMin, double slmtMax)
{
    // With the operating region off, the soft limits are ignored and false tells the caller there
    // is nothing to save.
    if (!useOpRegion())
        return false;
    bool changed = false;
    // The test is >=, so an equal value is rewritten too and still counts as a change; example:
    // MaxOp 100 and slmtMax 95 set MaxOp and SoftLimitMax to 95, while MaxOp 90 stays as it is.
    if (maxOp() >= slmtMax) {
        list.setNumber(QStringLiteral("MaxOp"), slmtMax);
        list.setNumber(QStringLiteral("SoftLimitMax"), slmtMax);
        changed = true;
    }
    if (minOp() <= slmtMin) {
        list.setNumber(QStringLiteral("MinOp"), slmtMin);
        list.setNumber(QStringLiteral("SoftLimitMin"), slmtMin);
        changed = true;
    }
    return changed;
}
