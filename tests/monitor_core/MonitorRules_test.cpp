// SPDX-License-Identifier: GPL-2.0-or-later
// Command codes (the low-end-relative setpoint code included), the process meter's scale and
// slider range, slider enabling, the resolution change and the totaliser's time.
#include "monitor/core/CommandCode.h"
#include "monitor/core/MonitorRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The cases fit code = 1000 + 80 × percent, rounded to nearest: 51 % gives 5080 and −12.5 % gives
// 0; 0.006 % is 1000.48 and stays 1000, while 0.00625 % is 1000.5 and rounds up to 1001.
TEST(CommandCode, PercentAndCodeBothWays)
{
    const struct { double percent; int code; } cases[] = {
        {-12.5, 0}, {0, 1000}, {51, 5080}, {100, 9000}, {110, 9800}, {-10, 200}, {0.006, 1000}, {0.00625, 1001}};
    for (const auto &c : cases) {
        EXPECT_EQ(CommandCode::fromPercent(c.percent), c.code) << c.percent;
    }
    // toPercent inverts it: (5080 − 1000) / 80 = 51.
    EXPECT_DOUBLE_EQ(CommandCode::toPercent(5080), 51.0);
    EXPECT_DOUBLE_EQ(CommandCode::toPercent(0), -12.5);
}

// The value becomes a percent of low..high before coding: −40..400 at 180 is 220 / 440 = 50 %,
// code 5000.
TEST(CommandCode, SetpointIsRelativeToTheLowEnd)
{
    // low, high, value, code
    const struct { double low, high, value; int code; } cases[] = {
        {0, 100, 50, 5000},     {0, 100, 0, 1000},     {0, 100, 100, 9000},
        {-40, 400, -40, 1000},  {-40, 400, 400, 9000}, {-40, 400, 180, 5000},
        {100, 200, 150, 5000},  {0, 2500, 250, 1800},
    };
    for (const auto &c : cases) {
        const auto code = CommandCode::fromProcessValue(c.value, c.low, c.high);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, c.code) << c.low << ".." << c.high << " at " << c.value;
    }
    // A range of no width and a NaN value both give no code.
    EXPECT_FALSE(CommandCode::fromProcessValue(5, 10, 10).has_value()) << "an empty range has no code";
    EXPECT_FALSE(CommandCode::fromProcessValue(std::numeric_limits<double>::quiet_NaN(), 0, 10).has_value());
}

// The slider holds value × resolution, so the value is slider / resolution: −400 / 10 = −40, the
// low end of −40..400, code 1000.
TEST(CommandCode, ProcessSliderCountsPerUnit)
{
    // resolution 10, full scale 100: slider 500 is a setpoint of 50, code 5000
    EXPECT_EQ(CommandCode::fromProcessSlider(500, 10, 0, 100).value(), 5000);
    EXPECT_EQ(CommandCode::fromProcessSlider(1000, 10, 0, 100).value(), 9000);
    EXPECT_EQ(CommandCode::fromProcessSlider(-400, 10, -40, 400).value(), 1000);
    EXPECT_EQ(CommandCode::fromProcessSlider(50, 0, 0, 100).value(), 5000) << "resolution 0 counts as 1";
}

TEST(MonitorRules, ProcessScaleOfATemperatureRange)
{
    // Arguments are maximum, minimum and resolution; step is a tenth of the span, 440 / 10 = 44,
    // and smallStep half of it.
    const MonitorRules::ProcessScale s = MonitorRules::processScale(400, -40, 1);
    EXPECT_DOUBLE_EQ(s.min, -40);
    EXPECT_DOUBLE_EQ(s.max, 400);
    EXPECT_DOUBLE_EQ(s.step, 44);
    EXPECT_DOUBLE_EQ(s.smallStep, 22);
    EXPECT_EQ(s.sliderMin, -40);
    EXPECT_EQ(s.sliderMax, 400);

    const MonitorRules::ProcessScale r = MonitorRules::processScale(100, 0, 10);
    EXPECT_EQ(r.sliderMin, 0);
    EXPECT_EQ(r.sliderMax, 1000);
    // Slider ends are cut toward zero, so −0.55 gives 0, not −1.
    const MonitorRules::ProcessScale t = MonitorRules::processScale(99.99, -0.55, 1);
    EXPECT_EQ(t.sliderMax, 99) << "truncated, not rounded";
    EXPECT_EQ(t.sliderMin, 0);
    // 1e9 × 1000 = 1e12 is beyond int.
    const MonitorRules::ProcessScale huge = MonitorRules::processScale(1e9, 0, 1000);
    EXPECT_EQ(huge.sliderMax, std::numeric_limits<int>::max()) << "a slider end beyond int stays at the int limit";
}

// Kinds 1, 5 and 7 are found and 0 and 8 are not; kind 1 takes its unit from user text and kind 7
// has a text unit register instead of a unit register.
TEST(MonitorRules, ProcessKindsAndTheirRegisters)
{
    MonitorRules::ProcessKind k;
    ASSERT_TRUE(MonitorRules::processKind(5, k));
    EXPECT_EQ(k.fullScale, "FS_PV_TEMP");
    EXPECT_EQ(k.lowEnd, "OFF_PV_TEMP");
    EXPECT_EQ(k.unitClass, "TPRO");
    ASSERT_TRUE(MonitorRules::processKind(1, k));
    EXPECT_TRUE(k.userText);
    EXPECT_TRUE(k.lowEnd.isEmpty());
    ASSERT_TRUE(MonitorRules::processKind(7, k));
    EXPECT_TRUE(k.unitRegister.isEmpty());
    EXPECT_EQ(k.textUnit, "MISC_DATA1");
    EXPECT_FALSE(MonitorRules::processKind(0, k));
    EXPECT_FALSE(MonitorRules::processKind(8, k));
}

TEST(MonitorRules, SlidersFollowDigitalSourceAndMode)
{
    // In these cases sliders apply only for source 1 with mode 0, 1 or 2; mode 1 enables the
    // position slider, mode 2 the process slider.
    const struct { int source, mode; bool applies, position, process; } cases[] = {
        {1, 0, true, false, false}, {1, 1, true, true, false}, {1, 2, true, false, true},
        {0, 2, false, false, false}, {2, 1, false, false, false}, {1, 3, false, false, false},
    };
    for (const auto &c : cases) {
        const auto e = MonitorRules::sliderEnabling(c.source, c.mode);
        EXPECT_EQ(e.applies, c.applies) << c.source << "/" << c.mode;
        EXPECT_EQ(e.position, c.position) << c.source << "/" << c.mode;
        EXPECT_EQ(e.process, c.process) << c.source << "/" << c.mode;
    }
}

// Both values scale by new / old resolution in integers: from 10 to 1, 1005 becomes 100 and 575
// becomes 57.
TEST(MonitorRules, ResolutionChangeRescalesMaximumAndPosition)
{
    int maximum = 100, position = 57;
    MonitorRules::rescaleSlider(1, 10, maximum, position);
    EXPECT_EQ(maximum, 1000);
    EXPECT_EQ(position, 570);
    MonitorRules::rescaleSlider(10, 100, maximum, position);
    EXPECT_EQ(maximum, 10000);
    EXPECT_EQ(position, 5700);
    maximum = 1005;
    position = 575;
    MonitorRules::rescaleSlider(10, 1, maximum, position);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(position, 57) << "integer division of the old position";
}

TEST(MonitorRules, ElapsedTimeInDaysHoursMinutesSeconds)
{
    // The fraction 0.9 s is dropped and a negative time gives zero days.
    const auto e = MonitorRules::elapsed(2 * 86400 + 3 * 3600 + 4 * 60 + 5.9);
    EXPECT_EQ(e.days, 2);
    EXPECT_EQ(e.hours, 3);
    EXPECT_EQ(e.minutes, 4);
    EXPECT_EQ(e.seconds, 5);
    EXPECT_EQ(MonitorRules::elapsed(-3).days, 0);
}

TEST(MonitorRules, ColourNumbers)
{
    // Colour numbers hold red in the low byte and come back as opaque 0xFFRRGGBB; FF in the top
    // byte marks a system colour whose low byte, 15, goes to the face function.
    EXPECT_EQ(MonitorRules::meterColor(32768, nullptr), 0xFF008000u) << "green in the second byte";
    EXPECT_EQ(MonitorRules::meterColor(0x0000FF, nullptr), 0xFFFF0000u) << "red in the low byte";
    unsigned (*face)(int) = [](int index) { return index == 15 ? 0xFF123456u : 0u; };
    EXPECT_EQ(MonitorRules::meterColor(-16777201, face), 0xFF123456u) << "FF00000F is the button face";
    EXPECT_EQ(MonitorRules::colorNumber(0xFF008000u), 32768);
    EXPECT_EQ(MonitorRules::colorNumber(0xFFFF0000u), 255);
}

} // namespace
