// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/LineMeterRules.h"

#include "foundation/ValueFormat.h"

#include <cmath>

namespace {
template <typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The logarithm of exactly 0 is taken as that of 5e-200.
double log10Of(double v)
{
    return std::log10(v == 0 ? 5e-200 : v);
}

constexpr int kMaxTicks = 10000; // beyond this a scale is not drawn tick by tick
} // namespace

bool LineMeterRules::setMin(double value)
{
    if (m_scale.ScaleType == voLogarithmic && value < 0)
        return false;
    return assign(m_scale.Min, value);
}

bool LineMeterRules::setMax(double value)
{
    if (m_scale.ScaleType == voLogarithmic && value < 0)
        return false;
    return assign(m_scale.Max, value);
}

bool LineMeterRules::setStep(double value) { return assign(m_scale.Step, value); }
bool LineMeterRules::setSmallStep(double value) { return assign(m_scale.SmallStep, value); }
bool LineMeterRules::setDecimals(int value) { return assign(m_scale.Decimals, value); }
bool LineMeterRules::setFormatText(const QString &text) { return assign(m_scale.FormatText, text); }

bool LineMeterRules::setScaleType(TVrScaleType type)
{
    if (type == voLogarithmic && (m_scale.Min < 0 || m_scale.Max < 0))
        return false;
    return assign(m_scale.ScaleType, type);
}

bool LineMeterRules::setPosition(TVrPosition position) { return assign(m_scale.Position, position); }
bool LineMeterRules::setOffset(int pixels) { return assign(m_scale.Offset, pixels); }
bool LineMeterRules::setHeightMax(int pixels) { return assign(m_scale.HeightMax, pixels); }
bool LineMeterRules::setHeightMin(int pixels) { return assign(m_scale.HeightMin, pixels); }
bool LineMeterRules::setScaleColor(MeterColor color) { return assign(m_scale.Color, color); }
bool LineMeterRules::setScaleVisible(bool visible) { return assign(m_scale.Visible, visible); }

bool LineMeterRules::setRegion(int index, const TvrRegion &region)
{
    if (index < 0 || index > 2)
        return false;
    TvrRegion &r = m_regions[index];
    if (r.Color == region.Color && r.FromValue == region.FromValue && r.ToValue == region.ToValue
        && r.Visible == region.Visible)
        return false;
    r = region;
    return true;
}

bool LineMeterRules::setMarkerValue(Marker marker, double value)
{
    if (!assign(m_markers[marker].Value, value))
        return false;
    markersChanged();
    return true;
}

bool LineMeterRules::setMarker(Marker marker, const TVrLiniarIndicator &indicator)
{
    TVrLiniarIndicator &m = m_markers[marker];
    if (m.Value == indicator.Value && m.Shape == indicator.Shape && m.Color == indicator.Color
        && m.Visible == indicator.Visible)
        return false;
    m = indicator;
    markersChanged();
    return true;
}

void LineMeterRules::markersChanged()
{
    if (m_loading)
        return;
    const double value = m_markers[mkValue].Value;
    if (value > m_markers[mkPeakMax].Value)
        m_markers[mkPeakMax].Value = value;
    if (value < m_markers[mkPeakMin].Value)
        m_markers[mkPeakMin].Value = value;
    if ((value > m_scale.Max || value < m_scale.Min) && OnOutofRange)
        OnOutofRange();
}

int LineMeterRules::valueToPosition(double value, int bar) const
{
    const double min = m_scale.Min, max = m_scale.Max;
    if (max == min || std::isnan(value))
        return 0;
    if (value > max)
        return bar;
    if (value < min)
        return 0;
    double p;
    if (m_scale.ScaleType == voLogarithmic)
        p = bar * (log10Of(value) - log10Of(min)) / (log10Of(max) - log10Of(min));
    else
        p = (value - min) * bar / (max - min);
    return static_cast<int>(std::lround(p));
}

int LineMeterRules::valueToCoordinate(double value, int length) const
{
    const int p = valueToPosition(value, barLength(length));
    if (Direction == voVertical)
        return length - m_scale.Offset - p;
    return m_scale.Offset + p;
}

QList<double> LineMeterRules::tickValues(bool major) const
{
    QList<double> values;
    const double step = major ? m_scale.Step : m_scale.SmallStep;
    const double range = m_scale.Max - m_scale.Min;
    if (!(step > 0) || !(range > 0))
        return values;
    const double inner = std::trunc(range / step) - 1;
    if (inner > kMaxTicks)
        return values;
    values.append(m_scale.Min);
    for (int i = 1; i <= static_cast<int>(inner); ++i)
        values.append(m_scale.Min + i * step);
    values.append(m_scale.Max);
    return values;
}

QString LineMeterRules::labelText(double value) const
{
    const QString number = ValueFormat::fixed(value, 8, m_scale.Decimals);
    bool ok = false;
    const QString text = ValueFormat::formatText(m_scale.FormatText, number, &ok);
    return ok ? text : number;
}
