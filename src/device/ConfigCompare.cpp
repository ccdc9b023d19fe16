// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigCompare.h"

#include "device/ConfigValueText.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/ValueText.h"

#include <algorithm>

namespace {
const QString kNoRegister = QStringLiteral("No Register");
} // namespace

// perRow runs before a row's type is checked, so a progress count covers every row, read-only ones
// too.
QList<ConfigDifference> ConfigCompare::differences(const TqnDeviceCfg &current, const TqnDeviceCfg &other,
                                                   const std::function<void(int)> &perRow)
{
    QList<ConfigDifference> found;
    for (int i = 0; i < current.Lines.size(); ++i) {
        if (perRow)
            perRow(i);
        // The row index is mapped to its register number; type, values and reference are looked up
        // by register, the description by row index.
        const int n = current.GetOffSet(i);
        const QString type = current.GetDataTypeOf(n);
        if (!type.contains(QStringLiteral("RW")))
            continue;
        const QString a = current.GetValueOf(n);
        const QString b = other.GetValueOf(n);
        const bool lacks = b == kNoRegister;
        // `lacks` is tested first, so a register the other table lacks is always listed, whatever
        // sameValue would say.
        if (!lacks && ConfigValueText::sameValue(type, a, b))
            continue;
        found.append({n, current.ReferenceNumber(n), current.GetDescription(i), a, b, lacks, false, type});
    }
    return found;
}

QList<ConfigDifference> ConfigCompare::differencesBothWays(const TqnDeviceCfg &current, const TqnDeviceCfg &other)
{
    QList<ConfigDifference> found;
    // a register writable in either table counts (a spare of one firmware is a setting of another)
    for (int i = 0; i < current.Lines.size(); ++i) {
        const int n = current.GetOffSet(i);
        const QString ownType = current.GetDataTypeOf(n);
        const QString otherType = other.GetDataTypeOf(n);
        const bool ownWritable = ownType.contains(QStringLiteral("RW"));
        // A register counts when either table has it as writable.
        if (!ownWritable && !otherType.contains(QStringLiteral("RW")))
            continue;
        const QString a = current.GetValueOf(n);
        const QString b = other.GetValueOf(n);
        const bool lacks = b == kNoRegister;
        // Type and naming come from the side where the register is writable, preferring the
        // current table.
        const QString type = ownWritable ? ownType : otherType;
        if (!lacks && ConfigValueText::sameValue(type, a, b))
            continue;
        const TqnDeviceCfg &named = ownWritable ? current : other;
        found.append({n, named.ReferenceNumber(n), named.GetDescriptionOf(n), a, b, lacks, false, type});
    }
    // The second pass adds only the writable registers of `other` that `current` lacks. Registers
    // both tables have were already handled by the first pass.
    for (int i = 0; i < other.Lines.size(); ++i) {
        const int n = other.GetOffSet(i);
        const QString type = other.GetDataTypeOf(n);
        if (!type.contains(QStringLiteral("RW")) || current.GetValueOf(n) != kNoRegister)
            continue;
        found.append({n, other.ReferenceNumber(n), other.GetDescription(i), kNoRegister, other.GetValueOf(n), false, true, type});
    }
    // Ordered by register; the stable sort keeps entries with the same register in the order they
    // were found.
    std::stable_sort(found.begin(), found.end(), [](const ConfigDifference &x, const ConfigDifference &y) { return x.reg < y.reg; });
    return found;
}

QString ConfigCompare::displayText(const QString &typeCode, const QString &value)
{
    // The marker text and non-float types come back unchanged.
    if (value == kNoRegister || TqnDeviceDef::TypeLetter(typeCode) != u'F')
        return value;
    double v = 0;
    // Only 4-byte floats are rounded through single precision; other float sizes, and text that
    // does not parse, go to forDisplay as stored.
    if (TqnDeviceDef::ByteSize(typeCode) == 4 && ValueText::toDouble(value, v))
        return ValueText::forDisplay(ValueText::fromSingle(static_cast<float>(v)));
    return ValueText::forDisplay(value);
}

bool ConfigCompare::moveToCurrent(TqnDeviceCfg &current, int displayAddress, const QString &value)
{
    // Refused when the value is the marker or the current table lacks the register, so the table
    // never gets the marker as a value.
    const int reg = TqnDeviceDef::RegisterOfReference(displayAddress);
    if (value == kNoRegister || current.GetValueOf(reg) == kNoRegister)
        return false;
    current.SetValueOf(reg, value);
    return true;
}
