// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigCompare.h"

#include "device/TqnDeviceCfg.h"

QList<ConfigDifference> ConfigCompare::differences(const TqnDeviceCfg &current, const TqnDeviceCfg &other,
                                                   const std::function<void(int)> &perRow)
{
    QList<ConfigDifference> found;
    for (int i = 0; i < current.Lines.size(); ++i) {
        if (perRow)
            perRow(i);
        const int n = current.GetOffSet(i);
        const QString type = current.GetDataTypeOf(n);
        if (!type.contains(QStringLiteral("RW")))
            continue;
        const QString a = current.GetValueOf(n);
        const QString b = other.GetValueOf(n);
        if (a == b)
            continue;
        found.append({n, current.ReferenceNumber(n), current.GetDescription(i), a, b});
    }
    return found;
}

void ConfigCompare::moveToCurrent(TqnDeviceCfg &current, int displayAddress, const QString &value)
{
    current.SetValueOf(TqnDeviceDef::RegisterOfReference(displayAddress), value);
}
