// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/ScaleRules.h"

#include "foundation/ValueFormat.h"

#include <cmath>

void ScaleRules::setKind(TKind kind)
{
    m_kind = kind;
    if (m_location == clMiddle)
        UOMAlignment = kind == skLeft ? caLeft : caRight;
}

void ScaleRules::setUOMLocation(TUOMLocation location)
{
    m_location = location;
    if (location == clMiddle)
        UOMAlignment = m_kind == skLeft ? caLeft : caRight;
}

// The tick counts are checked on the range as it stands before the change.
QString ScaleRules::rangeCheck() const
{
    const double range = static_cast<double>(ValueMax) - static_cast<double>(ValueMin);
    if (TickMajorEvery <= 0 || std::trunc(range / TickMajorEvery) > 50)
        return QStringLiteral("Too many major tick marks to display.");
    if (TickMinorEvery <= 0 || std::trunc(range / TickMinorEvery) > 100)
        return QStringLiteral("Too many minor tick marks to display.");
    return {};
}

QString ScaleRules::setValueMax(float value)
{
    if (value == ValueMin)
        return QStringLiteral("Minimum and maximum values can't be equal.");
    if (value < ValueMin)
        return QStringLiteral("Maximum cannot be less than minimum.");
    const QString refused = rangeCheck();
    if (refused.isEmpty())
        ValueMax = value;
    return refused;
}

QString ScaleRules::setValueMin(float value)
{
    if (value == ValueMax)
        return QStringLiteral("Minimum and maximum values can't be equal.");
    if (value > ValueMax)
        return QStringLiteral("Minimum cannot be greater than maximum.");
    const QString refused = rangeCheck();
    if (refused.isEmpty())
        ValueMin = value;
    return refused;
}

QString ScaleRules::labelText(double value, TKind kind)
{
    return ValueFormat::formatFloat(kind == skLeft ? QStringLiteral("%10.0n") : QStringLiteral(" %-10.0n"), value);
}

int ScaleRules::valueY(const Layout &layout, double value)
{
    const double span = layout.upper - layout.lower;
    if (span <= 0)
        return layout.bottom;
    return layout.bottom
           - static_cast<int>(std::lround((value - layout.lower) * (layout.bottom - layout.top) / span));
}

ScaleRules::Layout ScaleRules::layout(int width, int height, int fontHeight) const
{
    Layout l;
    const int h = fontHeight;
    if (UOMVisible && m_location == clTop) {
        l.top = 2 * h;
        l.bottom = height - h;
        l.uomY = 0;
    } else if (UOMVisible && m_location == clBottom) {
        l.top = h;
        l.bottom = height - 2 * h;
        l.uomY = height - h;
    } else {
        l.top = h;
        l.bottom = height - h;
        l.uomY = (height - h) / 2;
    }
    l.axisX = m_kind == skLeft ? width - 1 : 1;
    if (TickMajorEvery <= 0)
        return l;
    const double major = TickMajorEvery;
    l.lower = std::floor(ValueMin / major) * major;
    l.upper = std::ceil(ValueMax / major) * major;
    if (l.upper <= l.lower)
        return l;

    auto addTicks = [&](int every, bool isMajor) {
        if (every <= 0)
            return;
        const double span = l.upper - l.lower;
        const double count = std::floor(span / every + 1e-9);
        if (count > kMaxLaidOutTicks)
            return;
        for (int i = 0; i <= static_cast<int>(count); ++i) {
            const double v = l.lower + static_cast<double>(i) * every;
            l.ticks.append({v, valueY(l, v), isMajor});
            if (isMajor && AxisShowLabels)
                l.labels.append({v, valueY(l, v), labelText(v, m_kind), m_kind == skRight && v >= 0});
        }
    };
    addTicks(TickMinorEvery, false);
    addTicks(TickMajorEvery, true);
    return l;
}
