// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of the vertical scale (foundation/widgets/TQnScale), without widgets: the range
// checks with their five messages and the layout arithmetic of axis, ticks, labels and unit text.
#pragma once

#include <QList>
#include <QString>

enum TKind { skLeft, skRight };
enum TUOMLocation { clTop, clBottom, clMiddle };
enum TUOMAlignment { caLeft, caRight, caCenter };

class ScaleRules
{
public:
    /// Ticks beyond this number per kind are not laid out (a range widened in one step can ask
    /// for far more ticks than a scale can show).
    static constexpr int kMaxLaidOutTicks = 1000;

    float ValueMax = 100;
    float ValueMin = 0;
    int TickMajorEvery = 10;
    int TickMinorEvery = 5;
    int TickMajorLength = 10;
    int TickMinorLength = 5;
    QString UOM = QStringLiteral("UOM");
    bool UOMVisible = true;
    TUOMAlignment UOMAlignment = caCenter;
    bool Transparent = false;
    bool AxisShowLabels = true;

    TKind Kind() const { return m_kind; }
    /// A unit text in the middle follows the axis: aligned left for skLeft, right for skRight.
    void setKind(TKind kind);
    TUOMLocation UOMLocation() const { return m_location; }
    void setUOMLocation(TUOMLocation location);

    /// Answers the message shown for a refused value (ValueMax unchanged), or empty when taken.
    QString setValueMax(float value);
    /// The same for ValueMin.
    QString setValueMin(float value);

    struct Tick
    {
        double value;
        int y;
        bool major;
    };
    struct Label
    {
        double value;
        int y;          ///< centre line of the label
        QString text;   ///< "%10.0n" (skLeft) or " %-10.0n" (skRight)
        bool shifted;   ///< skRight, non-negative: moved right by the width of "-"
    };
    struct Layout
    {
        int top = 0, bottom = 0;       ///< axis ends
        double lower = 0, upper = 0;   ///< drawn range
        int axisX = 0;                 ///< x of the axis line
        QList<Tick> ticks;             ///< minor ticks first, then major ticks
        QList<Label> labels;           ///< empty when AxisShowLabels is off
        int uomY = 0;                  ///< top of the unit text line (when visible)
    };
    /// The layout of a control `width` x `height` whose font is `fontHeight` pixels high.
    Layout layout(int width, int height, int fontHeight) const;
    /// y of a value on a laid-out axis.
    static int valueY(const Layout &layout, double value);
    static QString labelText(double value, TKind kind);

private:
    QString rangeCheck() const;

    TKind m_kind = skLeft;
    TUOMLocation m_location = clTop;
};
