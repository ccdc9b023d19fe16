// SPDX-License-Identifier: GPL-2.0-or-later
// Rules of the display components without widgets: number formats, the numeric panel, the
// scale's range checks and layout, and the line meter's mapping, peaks and range event.
#include "QtPrinters.h"
#include "foundation/DisplayPanelRules.h"
#include "foundation/LineMeterRules.h"
#include "foundation/ScaleRules.h"
#include "foundation/ValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ValueFormat, FourSignificantFigures)
{
    const std::pair<float, const char *> cases[] = {
        {1.5f, "1.500"},   {12.0f, "12.00"},  {1234.0f, "1230"},  {1237.0f, "1235"}, {0.1234f, "0.1230"},
        {-1.5f, "-1.500"}, {0.0f, "0.000"},   {100.0f, "100.0"},  {99.99f, "99.95"}, {0.5f, "0.500"},
        {0.12346f, "0.1235"}, {-1237.0f, "-1235"}, {12345.0f, "1.235E+004"}, {0.000001234f, "1.230E-006"},
        {0.0000015f, "1.500E-006"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(ValueFormat::fourSigFig(value), text) << value;
}

TEST(ValueFormat, PlaceholdersOfEachType)
{
    EXPECT_EQ(ValueFormat::formatFloat("%1.2f", 3.14159), "3.14");
    EXPECT_EQ(ValueFormat::formatFloat("%1.7f", 2.5), "2.5000000");
    EXPECT_EQ(ValueFormat::formatFloat("%1.7e", 12.5), "1.250000E+001");
    EXPECT_EQ(ValueFormat::formatFloat("%1.7e", -0.00025), "-2.500000E-004");
    EXPECT_EQ(ValueFormat::formatFloat("%1.4g", 0.1234), "0.1234");
    EXPECT_EQ(ValueFormat::formatFloat("%1.4g", 1.5), "1.5");
    EXPECT_EQ(ValueFormat::formatFloat("%10.0n", 1234567.0), " 1,234,567");
    EXPECT_EQ(ValueFormat::formatFloat(" %-10.0n", -50.0), " -50       ");
    EXPECT_EQ(ValueFormat::formatFloat("P = %1.1f psi (100%%)", 7.26), "P = 7.3 psi (100%)");
    EXPECT_EQ(ValueFormat::formatInt("%d", -42), "-42");
    EXPECT_EQ(ValueFormat::formatInt("%5d", 42), "   42");
    EXPECT_EQ(ValueFormat::formatText("[%s]", "abc"), "[abc]");
    EXPECT_EQ(ValueFormat::fixed(12.345, 8, 1), "12.3");
    EXPECT_EQ(ValueFormat::fixed(-5, 8, 0), "-5");

    bool ok = true;
    EXPECT_EQ(ValueFormat::formatFloat("%d", 1.5, &ok), "");
    EXPECT_FALSE(ok) << "a float does not fit %d";
    EXPECT_EQ(ValueFormat::formatInt("%s", 1, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(ValueFormat::formatFloat("no placeholder", 1.0, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(ValueFormat::formatFloat("%f %f", 1.0, &ok), "");
    EXPECT_FALSE(ok);
}

TEST(DisplayPanel, KindsFormatsAndParseFailures)
{
    struct Case
    {
        const char *name;
        TDisplayType kind;
        const char *format; // nullptr: the kind's own
        bool sigFig;
        const char *value;
        const char *shown;
    } cases[] = {
        {"int", dtInt, nullptr, false, "42", "42"},
        {"int given a fraction", dtInt, nullptr, false, "12.5", ""},
        {"int given text", dtInt, nullptr, false, "abc", ""},
        {"float own format", dtFloat, nullptr, false, "2.5", "2.5000000"},
        {"float with %1.2f", dtFloat, "%1.2f", false, "3.14159", "3.14"},
        {"float given text", dtFloat, nullptr, false, "x1", ""},
        {"scientific", dtScientific, nullptr, false, "12.5", "1.250000E+001"},
        {"sigfig", dtFloat, nullptr, true, "1237", "1235"},
        {"sigfig tiny", dtFloat, nullptr, true, "0.000001234", "1.230E-006"},
        {"sigfig unparsable", dtFloat, nullptr, true, "--", ""},
        {"int with a float format", dtInt, "%1.2f", false, "3", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DisplayPanelRules panel;
        panel.setKind(c.kind);
        if (c.format)
            panel.setFormat(c.format);
        panel.setSigFig(c.sigFig);
        panel.setCaption("old");
        panel.setValue(c.value);
        EXPECT_EQ(panel.Caption(), c.shown);
        EXPECT_EQ(panel.Value(), c.value) << "the value keeps the text given";
    }
}

TEST(DisplayPanel, KindSetsFormatOnlyWhenChangedAndSigFigOff)
{
    DisplayPanelRules panel;
    EXPECT_EQ(panel.Kind(), dtString);
    EXPECT_EQ(panel.Format(), "%s");
    panel.setKind(dtInt);
    EXPECT_EQ(panel.Format(), "%d");
    panel.setKind(dtScientific);
    EXPECT_EQ(panel.Format(), "%1.7e");
    panel.setFormat("%1.3e");
    panel.setKind(dtScientific);
    EXPECT_EQ(panel.Format(), "%1.3e") << "same kind: format kept";
    panel.setSigFig(true);
    EXPECT_EQ(panel.Kind(), dtFloat);
    EXPECT_EQ(panel.Format(), "%1.3e") << "SigFig on: the kind change leaves the format";

    DisplayPanelRules text;
    text.setCaption("shown");
    text.setValue("12");
    EXPECT_EQ(text.Caption(), "shown") << "string panels are set through their caption";
    EXPECT_EQ(text.Value(), "shown");
}

TEST(Scale, RangeChecksUseTheRangeBeforeTheChange)
{
    ScaleRules scale;
    EXPECT_EQ(scale.setValueMax(1000), "");
    EXPECT_FLOAT_EQ(scale.ValueMax, 1000);
    EXPECT_EQ(scale.setValueMax(2000), "Too many major tick marks to display.");
    EXPECT_FLOAT_EQ(scale.ValueMax, 1000);

    struct Case
    {
        const char *name;
        bool max;
        float value;
        const char *message;
    } cases[] = {
        {"max equal to min", true, 0, "Minimum and maximum values can't be equal."},
        {"max below min", true, -5, "Maximum cannot be less than minimum."},
        {"min equal to max", false, 100, "Minimum and maximum values can't be equal."},
        {"min above max", false, 150, "Minimum cannot be greater than maximum."},
        {"min accepted", false, -20, ""},
        {"max accepted", true, 50, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScaleRules s;
        const QString message = c.max ? s.setValueMax(c.value) : s.setValueMin(c.value);
        EXPECT_EQ(message, c.message);
        const bool taken = QString(c.message).isEmpty();
        EXPECT_FLOAT_EQ(s.ValueMax, c.max && taken ? c.value : 100);
        EXPECT_FLOAT_EQ(s.ValueMin, !c.max && taken ? c.value : 0);
    }

    ScaleRules minor;
    minor.TickMajorEvery = 50;
    minor.TickMinorEvery = 1;
    EXPECT_EQ(minor.setValueMax(200), "");
    EXPECT_EQ(minor.setValueMax(300), "Too many minor tick marks to display.") << "200 / 1 > 100";

    ScaleRules zero;
    zero.TickMajorEvery = 0;
    EXPECT_EQ(zero.setValueMax(50), "Too many major tick marks to display.") << "a zero step never divides";
}

TEST(Scale, LayoutPlacesAxisTicksLabelsAndUnit)
{
    ScaleRules scale;
    scale.ValueMin = 3;  // drawn range 0..100
    scale.ValueMax = 95;
    auto l = scale.layout(64, 220, 10);
    EXPECT_EQ(l.top, 20) << "unit text on top: axis from 2h";
    EXPECT_EQ(l.bottom, 210);
    EXPECT_DOUBLE_EQ(l.lower, 0);
    EXPECT_DOUBLE_EQ(l.upper, 100);
    EXPECT_EQ(l.axisX, 63);
    int major = 0, minor = 0;
    for (const auto &t : l.ticks)
        (t.major ? major : minor)++;
    EXPECT_EQ(major, 11);
    EXPECT_EQ(minor, 21);
    EXPECT_EQ(ScaleRules::valueY(l, 50), 115);
    EXPECT_EQ(ScaleRules::valueY(l, 100), 20);
    ASSERT_EQ(l.labels.size(), 11);
    EXPECT_EQ(l.labels[10].text, "       100");

    scale.setUOMLocation(clBottom);
    l = scale.layout(64, 220, 10);
    EXPECT_EQ(l.top, 10);
    EXPECT_EQ(l.bottom, 200);
    scale.UOMVisible = false;
    l = scale.layout(64, 220, 10);
    EXPECT_EQ(l.top, 10);
    EXPECT_EQ(l.bottom, 210);

    scale.setUOMLocation(clMiddle);
    EXPECT_EQ(scale.UOMAlignment, caLeft);
    scale.setKind(skRight);
    EXPECT_EQ(scale.UOMAlignment, caRight);
    l = scale.layout(64, 220, 10);
    EXPECT_EQ(l.axisX, 1);
    EXPECT_EQ(l.labels[0].text, " 0         ");
    EXPECT_TRUE(l.labels[0].shifted);
    scale.AxisShowLabels = false;
    EXPECT_TRUE(scale.layout(64, 220, 10).labels.isEmpty());

    ScaleRules negative;
    negative.ValueMin = -15; // rounds down to -20
    negative.ValueMax = 5;   // rounds up to 10
    l = negative.layout(64, 100, 10);
    EXPECT_DOUBLE_EQ(l.lower, -20);
    EXPECT_DOUBLE_EQ(l.upper, 10);
}

TEST(LineMeter, LinearAndLogarithmicMapping)
{
    LineMeterRules m;
    EXPECT_EQ(m.valueToPosition(50, 100), 0) << "Min = Max maps everything to 0";
    m.setMax(100);
    const std::pair<double, int> linear[] = {{0, 0}, {50, 50}, {33.3, 33}, {33.6, 34}, {100, 100}, {150, 100}, {-1, 0}};
    for (auto [v, p] : linear)
        EXPECT_EQ(m.valueToPosition(v, 100), p) << v;
    // A vertical meter 230 high with offset 20: bar 190, growing upward from y = 210.
    EXPECT_EQ(m.barLength(230), 190);
    EXPECT_EQ(m.valueToCoordinate(0, 230), 210);
    EXPECT_EQ(m.valueToCoordinate(100, 230), 20);
    m.Direction = voHorizontal;
    EXPECT_EQ(m.valueToCoordinate(100, 230), 210);

    ASSERT_TRUE(m.setMin(1));
    ASSERT_TRUE(m.setMax(1000));
    ASSERT_TRUE(m.setScaleType(voLogarithmic));
    const std::pair<double, int> log[] = {{1, 0}, {10, 100}, {100, 200}, {31.6228, 150}, {1000, 300}};
    for (auto [v, p] : log)
        EXPECT_EQ(m.valueToPosition(v, 300), p) << v;
    EXPECT_FALSE(m.setMin(-1)) << "negative limits are refused while logarithmic";
    EXPECT_DOUBLE_EQ(m.Scale().Min, 1);
    ASSERT_TRUE(m.setMin(0));
    EXPECT_EQ(m.valueToPosition(0, 300), 0) << "log of 0 taken as that of 5e-200";
    EXPECT_GT(m.valueToPosition(1, 300), 295);

    LineMeterRules negative;
    negative.setMin(-10);
    negative.setMax(10);
    EXPECT_FALSE(negative.setScaleType(voLogarithmic));
    EXPECT_EQ(negative.Scale().ScaleType, voLinear);
}

TEST(LineMeter, PeaksFollowTheValueAndOutOfRangeIsRaised)
{
    LineMeterRules m;
    m.setMin(0);
    m.setMax(100);
    int raised = 0;
    m.OnOutofRange = [&] { ++raised; };

    EXPECT_TRUE(m.setMarkerValue(LineMeterRules::mkValue, 60));
    EXPECT_DOUBLE_EQ(m.Indicator(LineMeterRules::mkPeakMax).Value, 60);
    EXPECT_FALSE(m.setMarkerValue(LineMeterRules::mkValue, 60)) << "same value: nothing to do";
    m.setMarkerValue(LineMeterRules::mkPeakMin, 40);
    m.setMarkerValue(LineMeterRules::mkValue, 30);
    EXPECT_DOUBLE_EQ(m.Indicator(LineMeterRules::mkPeakMin).Value, 30) << "value below PeakMin moves it";
    m.setMarkerValue(LineMeterRules::mkValue, 50);
    EXPECT_DOUBLE_EQ(m.Indicator(LineMeterRules::mkPeakMin).Value, 30) << "moving back up leaves it";
    EXPECT_DOUBLE_EQ(m.Indicator(LineMeterRules::mkPeakMax).Value, 60);
    EXPECT_EQ(raised, 0);

    m.setMarkerValue(LineMeterRules::mkValue, 120);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(m.valueToPosition(120, 190), 190) << "drawn at the top end";
    m.setMarkerValue(LineMeterRules::mkSetPoint, 10);
    EXPECT_EQ(raised, 2) << "any marker change checks the range again";
    m.setMarkerValue(LineMeterRules::mkValue, -5);
    EXPECT_EQ(raised, 3);

    m.setLoading(true);
    m.setMarkerValue(LineMeterRules::mkValue, 500);
    EXPECT_EQ(raised, 3);
    EXPECT_DOUBLE_EQ(m.Indicator(LineMeterRules::mkPeakMax).Value, 120) << "no tracking while loading";
}

TEST(LineMeter, TicksLabelsAndRegions)
{
    LineMeterRules m;
    m.setMax(100);
    EXPECT_EQ(m.tickValues(true), (QList<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(m.tickValues(false).size(), 11);
    m.setMax(90);
    EXPECT_EQ(m.tickValues(true), (QList<double>{0, 20, 40, 60, 90})) << "trunc(90/20) - 1 inner ticks";
    m.setStep(0);
    EXPECT_TRUE(m.tickValues(true).isEmpty());
    EXPECT_EQ(m.labelText(90), "90");
    m.setDecimals(2);
    m.setFormatText("%s psi");
    EXPECT_EQ(m.labelText(12.345678), "12.35 psi");

    TvrRegion r;
    r.FromValue = 10;
    r.ToValue = 20;
    EXPECT_TRUE(m.setRegion(1, r));
    EXPECT_FALSE(m.setRegion(1, r));
    EXPECT_FALSE(m.setRegion(3, r));
    EXPECT_DOUBLE_EQ(m.Region(1).ToValue, 20);
}

} // namespace
