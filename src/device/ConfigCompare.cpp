// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigCompare.h"

#include "device/ConfigValueText.h"
#include "device/TqnDeviceCfg.h"

namespace {
const QString kNoRegister = QStringLiteral("No Register");
} // namespace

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
        const bool lacks = b == kNoRegister;
        if (!lacks && ConfigValueText::sameValue(type, a, b))
            continue;
        found.append({n, current.ReferenceNumber(n), current.GetDescription(i), a, b, lacks});
    }
    return found;
}

bool ConfigCompare::moveToCurrent(TqnDeviceCfg &current, int displayAddress, const QString &value)
{
    const int reg = TqnDeviceDef::RegisterOfReference(displayAddress);
    if (value == kNoRegister || current.GetValueOf(reg) == kNoRegister)
        return false;
    current.SetValueOf(reg, value);
    return true;
}
