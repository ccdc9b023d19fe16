// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of the line meter (foundation/widgets/TvrLineMeter), without widgets: the scale,
// the three regions and four markers, the value-to-position mapping (linear and logarithmic),
// peak tracking and the out-of-range event. Setters answer whether anything changed, so the
// widget redraws only then; refused settings are ignored silently.
#pragma once

#include <QList>
#include <QString>

#include <functional>

enum TVrDirection { voVertical, voHorizontal };
enum TVrScaleType { voLinear, voLogarithmic };
enum TVrPosition { voAfter, voBefore };
enum TvrIndicatorShape { voLine, voBitmap, voTriangle };

/// Colours as 0xAARRGGBB, so the rules need no GUI library.
using MeterColor = unsigned int;

struct TvrLineMeterScale
{
    double Min = 0, Max = 0;
    double Step = 20, SmallStep = 10;
    int Decimals = 0;
    QString FormatText = QStringLiteral("%s");
    TVrScaleType ScaleType = voLinear;
    TVrPosition Position = voAfter;
    int Offset = 20;
    int HeightMax = 14, HeightMin = 8;
    MeterColor Color = 0xff000080; // navy
    bool Visible = true;
};

struct TvrRegion
{
    MeterColor Color = 0xff00c000;
    double FromValue = 0, ToValue = 0;
    bool Visible = true;
};

struct TVrLiniarIndicator
{
    double Value = 0;
    TvrIndicatorShape Shape = voBitmap;
    MeterColor Color = 0xff0000ff; // blue
    bool Visible = true;
};

class LineMeterRules
{
public:
    enum Marker { mkSetPoint, mkPeakMin, mkPeakMax, mkValue };

    TVrDirection Direction = voVertical;
    bool ShowRegions = true;
    bool ShowCaption = false;

    const TvrLineMeterScale &Scale() const { return m_scale; }
    const TvrRegion &Region(int index) const { return m_regions[index]; }       ///< 0..2
    const TVrLiniarIndicator &Indicator(Marker m) const { return m_markers[m]; }

    // Scale setters; false when refused or unchanged.
    bool setMin(double value);
    bool setMax(double value);
    bool setStep(double value);
    bool setSmallStep(double value);
    bool setDecimals(int value);
    bool setFormatText(const QString &text);
    /// Logarithmic only while Min and Max are both 0 or more.
    bool setScaleType(TVrScaleType type);
    bool setPosition(TVrPosition position);
    bool setOffset(int pixels);
    bool setHeightMax(int pixels);
    bool setHeightMin(int pixels);
    bool setScaleColor(MeterColor color);
    bool setScaleVisible(bool visible);

    bool setRegion(int index, const TvrRegion &region);
    /// Moves a marker, then tracks the peaks and raises OnOutofRange (see markersChanged).
    bool setMarkerValue(Marker marker, double value);
    bool setMarker(Marker marker, const TVrLiniarIndicator &indicator);

    /// While loading, marker changes do not track peaks or raise the event.
    void setLoading(bool loading) { m_loading = loading; }
    /// Raised when Value lies above Scale.Max or below Scale.Min after a marker change.
    std::function<void()> OnOutofRange;

    /// Bar length of a meter `length` pixels long (height when vertical, width when horizontal).
    int barLength(int length) const { return std::max(0, length - 2 * m_scale.Offset); }
    /// Pixel distance of a value from the low end of a bar `bar` pixels long.
    int valueToPosition(double value, int bar) const;
    /// Pixel coordinate along the control (y for vertical meters, growing upward; x otherwise).
    int valueToCoordinate(double value, int length) const;

    /// Values of the major (or minor) ticks: Min, the steps in between, Max.
    QList<double> tickValues(bool major) const;
    /// End label text: fixed with Decimals decimals (8 significant digits) inside FormatText.
    QString labelText(double value) const;

private:
    void markersChanged();

    TvrLineMeterScale m_scale;
    TvrRegion m_regions[3];
    TVrLiniarIndicator m_markers[4];
    bool m_loading = false;
};
