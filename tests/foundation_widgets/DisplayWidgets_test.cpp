// SPDX-License-Identifier: GPL-2.0-or-later
// The display widgets: the panel shows what its rules give, the scale reports refused settings,
// and the line meter draws its value marker where the mapping puts it and raises OnOutofRange.
#include "LocaleScope.h"
#include "foundation/widgets/TQnScale.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/widgets/TvrLineMeter.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(DisplayPanelWidget, ShowsFormattedValues)
{
    const LocaleScope dot(QLocale::c());
    TqnDisplayPanel panel;
    EXPECT_EQ(panel.size(), QSize(73, 25));
    panel.setKind(dtInt);
    panel.setValue("12.5");
    EXPECT_EQ(panel.text(), "");
    panel.setValue("12");
    EXPECT_EQ(panel.text(), "12");
    panel.setSigFig(true);
    panel.setValue("0.1234");
    EXPECT_EQ(panel.text(), "0.1230");
    panel.setCaption("by caption");
    EXPECT_EQ(panel.Caption(), "by caption");
}

TEST(DisplayPanelWidget, ShowsStoredValuesInTheUsersLocale)
{
    const LocaleScope comma(LocaleScope::decimalComma());
    TqnDisplayPanel panel;
    panel.setKind(dtFloat);
    panel.setFormat("%1.2f");
    const struct
    {
        const char *value;
        const char *shown;
    } cases[] = {
        {"12.5", "12,50"},     // a register object's text
        {"12,5", "12,50"},     // the older comma form of a stored table
        {"-0.125", "-0,13"},
        {"not a number", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        panel.setValue(c.value);
        EXPECT_EQ(panel.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(panel.Value(), QString::fromLatin1(c.value));
    }
    panel.setFormat("%1.1n");
    panel.setValue("1234567.125");
    EXPECT_EQ(panel.text(), "1.234.567,1");
    panel.setSigFig(true);
    panel.setValue("0.1234");
    EXPECT_EQ(panel.text(), "0,1230");
    panel.setKind(dtInt);
    panel.setSigFig(false);
    panel.setKind(dtString);
    panel.setCaption("Ready. 1,5");
    panel.setValue("anything");
    EXPECT_EQ(panel.text(), "Ready. 1,5"); // texts are not numbers: shown as they are
}

TEST(ScaleWidget, RefusedSettingsShowTheirMessage)
{
    TQnScale scale;
    QStringList messages;
    scale.setMessageHandler([&](const QString &m) { messages.append(m); });
    EXPECT_TRUE(scale.setValueMax(1000));
    EXPECT_FALSE(scale.setValueMax(2000));
    EXPECT_FALSE(scale.setValueMin(5000));
    EXPECT_EQ(messages, (QStringList{"Too many major tick marks to display.", "Minimum cannot be greater than maximum."}));
    EXPECT_FLOAT_EQ(scale.ValueMax(), 1000);
    scale.resize(64, 300);
    QImage image(scale.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    scale.render(&image);
    // The axis line of an skLeft scale is drawn at the right edge.
    const auto layout = scale.rules().layout(64, 300, scale.fontMetrics().height());
    EXPECT_EQ(image.pixelColor(63, (layout.top + layout.bottom) / 2), QColor(Qt::black));
}

TEST(LineMeterWidget, DrawsTheValueMarkerAndRaisesOutOfRange)
{
    TvrLineMeter meter;
    EXPECT_EQ(meter.size(), QSize(230, 90));
    meter.setDirection(voVertical);
    meter.setDirection(voHorizontal);
    EXPECT_EQ(meter.size(), QSize(90, 230)) << "changing the direction swaps width and height";
    meter.setDirection(voVertical);
    meter.resize(90, 230);
    meter.setScaleMax(100);
    meter.setShowRegions(false);
    TVrLiniarIndicator line;
    line.Shape = voLine;
    line.Color = 0xffff0000;
    line.Value = 0;
    for (auto m : {LineMeterRules::mkSetPoint, LineMeterRules::mkPeakMin, LineMeterRules::mkPeakMax})
        meter.setMarker(m, TVrLiniarIndicator{0, voLine, 0xffffffff, false});
    meter.setMarker(LineMeterRules::mkValue, line);

    QSignalSpy outOfRange(&meter, &TvrLineMeter::OnOutofRange);
    meter.setMarkerValue(LineMeterRules::mkValue, 50);
    EXPECT_EQ(outOfRange.count(), 0);
    auto markerRow = [&]() {
        QImage image(meter.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        meter.render(&image);
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(45, y) == QColor(Qt::red))
                return y;
        }
        return -1;
    };
    EXPECT_EQ(markerRow(), meter.rules().valueToCoordinate(50, 230));
    EXPECT_EQ(markerRow(), 115);
    meter.setMarkerValue(LineMeterRules::mkValue, 150);
    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(markerRow(), 20) << "above the scale: drawn at the top end of the bar";
}

// The scale's tick lengths, bar width and colour are settable on the meter like its other parts.
TEST(LineMeterWidget, ScaleSizesAndColourAreSettable)
{
    TvrLineMeter meter;
    meter.resize(90, 230);
    meter.setScaleMax(100);
    meter.setScaleHeightMax(20);
    meter.setScaleHeightMin(12);
    meter.setScaleColor(0xff00ff00);
    EXPECT_EQ(meter.rules().Scale().HeightMax, 20);
    EXPECT_EQ(meter.rules().Scale().HeightMin, 12);
    EXPECT_EQ(meter.rules().Scale().Color, 0xff00ff00u);
    QImage image(meter.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    meter.render(&image);
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            green += image.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
    EXPECT_GT(green, 0) << "ticks drawn in the scale colour";
}

} // namespace
