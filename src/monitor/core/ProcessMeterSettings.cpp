// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/ProcessMeterSettings.h"

const QString ProcessMeterSettings::kFileName = QStringLiteral("procmeterprops.spf");

ProcessMeterSettings::Region ProcessMeterSettings::region(int n, const Region &fallback) const
{
    // Keys are built as "Region<n>" plus a suffix; for example, n = 2 reads "Region2Toggle",
    // "Region2Min", "Region2Max" and "Region2Color". n is not range-checked here.
    const QString p = QStringLiteral("Region%1").arg(n);
    Region r;
    // Each field falls back on its own, so a file holding only Region1Min keeps the fallback for
    // the other three fields.
    r.shown = list.boolValue(p + QStringLiteral("Toggle"), fallback.shown);
    r.min = list.numberValue(p + QStringLiteral("Min"), fallback.min);
    r.max = list.numberValue(p + QStringLiteral("Max"), fallback.max);
    r.color = list.intValue(p + QStringLiteral("Color"), fallback.color);
    return r;
}

void ProcessMeterSettings::setRegion(int n, const Region &region)
{
    const QString p = QStringLiteral("Region%1").arg(n);
    // setBool without asWord writes "-1" or "0".
    list.setBool(p + QStringLiteral("Toggle"), region.shown);
    list.setNumber(p + QStringLiteral("Min"), region.min);
    list.setNumber(p + QStringLiteral("Max"), region.max);
    list.setInt(p + QStringLiteral("Color"), region.color);
}

int ProcessMeterSettings::processResolution() const
{
    const QString key = QStringLiteral("ProcessResolution");
    // A missing key or a 0 gives 1 without marking the key as bad.
    if (!list.contains(key))
        return 1;
    const double v = list.numberValue(key, 0);
    if (v == 0)
        return 1;
    const int r = static_cast<int>(v);
    // Fractions such as 10.5 and whole numbers outside the list, such as 50, are recorded in
    // badKeys.
    if (static_cast<double>(r) != v || !isResolution(r)) {
        list.noteBad(key);
        return 1;
    }
    return r;
}
