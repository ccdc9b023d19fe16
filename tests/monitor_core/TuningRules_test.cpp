// SPDX-License-Identifier: GPL-2.0-or-later
// The tuning screens' rules: command and setpoint codes with the Enter limit, the band shown as
// a gain, the positioner presets and switch letters, the recorder's re-timing, colour texts
// and the "TuneSettings.spf" file.
#include "monitor/core/ColorText.h"
#include "monitor/core/RecorderTiming.h"
#include "monitor/core/TuneSettings.h"
#include "monitor/core/TuningRules.h"

#include "foundation/TextFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Manual boxes code the value as its own percent, 55 giving 1000 + 80 × 55 = 5400; others take the
// percent of min..max first, 50 in 0..200 being 25 %, code 3000.
TEST(TuningRules, BoxCodes)
{
    const struct { bool manual; double v, min, max; int code; } cases[] = {
        {true, 55, -10, 110, 5400},   {true, -10, -10, 110, 200}, {true, 110, -10, 110, 9800},
        {true, 0, -10, 110, 1000},    {false, 50, 0, 200, 3000},  {false, 200, 0, 200, 9000},
        {false, -40, -40, 400, 1000}, {false, 400, -40, 400, 9000}, // measured from the low end
    };
    for (const auto &c : cases)
        EXPECT_EQ(TuningRules::boxCode(c.manual, c.v, c.min, c.max), c.code) << c.v;
}

TEST(TuningRules, EnterCodeIsUnsignedAndAtMost9999)
{
    EXPECT_EQ(TuningRules::enterCode(5400), 5400);
    EXPECT_EQ(TuningRules::enterCode(12000), 9999);
    EXPECT_EQ(TuningRules::enterCode(-5), 9999); // a negative code taken as unsigned
}

// Band and gain are each 100 over the other: 100 / 3 = 33.3 gives 33 and 100 / 33 = 3.0303. A band
// of 0 is held as 1, so its gain is 100.
TEST(TuningRules, BandAndGain)
{
    EXPECT_EQ(TuningRules::bandOfGain(3), 33);
    EXPECT_NEAR(TuningRules::gainOfBand(33), 3.0303, 1e-4);
    EXPECT_EQ(TuningRules::bandInMemory(0), 1);
    EXPECT_DOUBLE_EQ(TuningRules::gainOfBand(0), 100.0);
    EXPECT_EQ(TuningRules::bandOfGain(0.01), 9999); // 10000 is outside the device's band
    EXPECT_EQ(TuningRules::bandOfGain(100), 1);
}

// stepOf maps the indices 0 to 5 onto step sizes, from 0.1 up to 100, and the indices 6 and -1
// outside them give a step of 0.
TEST(TuningRules, StepSizes)
{
    EXPECT_DOUBLE_EQ(TuningRules::stepOf(0), 0.1);
    EXPECT_DOUBLE_EQ(TuningRules::stepOf(5), 100);
    EXPECT_DOUBLE_EQ(TuningRules::stepOf(6), 0);
    EXPECT_DOUBLE_EQ(TuningRules::stepOf(-1), 0);
}

// A size is found when all three gains match its preset, else kCustomSize; sizes with no preset,
// such as 3, and kCustomSize make preset() return false.
TEST(TuningRules, PresetsAndSizeSelection)
{
    using G = TuningRules::Gains;
    EXPECT_EQ(TuningRules::sizeOfGains(G{4000, 3000, 15000}), 1);
    EXPECT_EQ(TuningRules::sizeOfGains(G{4000, 3000, 0}), TuningRules::kCustomSize);
    EXPECT_EQ(TuningRules::sizeOfGains(G{11000, 8000, 11000}), 5);
    EXPECT_EQ(TuningRules::sizeOfGains(G{1000, 800, 0}), 0);
    G g;
    EXPECT_FALSE(TuningRules::preset(3, g));
    EXPECT_FALSE(TuningRules::preset(TuningRules::kCustomSize, g));
    ASSERT_TRUE(TuningRules::preset(2, g));
    EXPECT_EQ(g, (G{6000, 5000, 15000}));
    EXPECT_EQ(TuningRules::actuatorSizes().size(), 15);
    EXPECT_EQ(TuningRules::actuatorSizes().last(), QStringLiteral("Custom"));
}

// switchPosition and switchValue are inverse for every register value, and each position's letter
// is the letter of its value.
TEST(TuningRules, RotarySwitchLetters)
{
    // Register values 0..7 are the letters A..H; position p shows value p + 4 (p < 4), p - 4.
    const char *letters = "ABCDEFGH";
    for (int v = 0; v < 8; ++v) {
        const int p = TuningRules::switchPosition(v);
        EXPECT_EQ(TuningRules::switchValue(p), v);
        EXPECT_EQ(TuningRules::switchLetter(p), QString(QLatin1Char(letters[v])));
    }
    EXPECT_EQ(TuningRules::switchLetter(0), QStringLiteral("E"));
    // The positioner code is 1000 + 80 × 12.34 = 1987.2, cut to 1987.
    EXPECT_EQ(TuningRules::positionerCode(12.34), 1987);
}

// notice measures from the restart mark: 1120 − 1000 = 120 ms becomes the timer period, with a 24
// s span.
TEST(RecorderTiming, RetimesOnceFromTheMeasuredInterval)
{
    RecorderTiming t;
    t.restart(1000);
    t.requestRetime();
    RecorderTiming::Retime r;
    ASSERT_TRUE(t.notice(1120, r));
    EXPECT_EQ(r.timerMs, 120);
    EXPECT_DOUBLE_EQ(r.spanSeconds, 24);
    EXPECT_FALSE(t.notice(1300, r)); // measured again, but no re-timing asked for
    // A pseudo rate re-times without a request and sets the period itself: 2 gives 2000 ms and a
    // 400 s span.
    t.setPseudoRate(2);
    ASSERT_TRUE(t.notice(1400, r));
    EXPECT_EQ(r.timerMs, 2000);
    EXPECT_DOUBLE_EQ(r.spanSeconds, 400);
}

TEST(RecorderTiming, ShortAndWrappedIntervals)
{
    RecorderTiming t;
    t.restart(5000);
    t.requestRetime();
    RecorderTiming::Retime r;
    // An earlier time means the counter wrapped; it becomes the new start, so the next notice at
    // 100 measures 0 ms.
    EXPECT_FALSE(t.notice(100, r)); // the counter wrapped: no measurement, still pending
    EXPECT_TRUE(t.retimePending());
    ASSERT_TRUE(t.notice(100, r)); // 0 ms measured: taken as the shortest period
    EXPECT_EQ(r.timerMs, RecorderTiming::kMinIntervalMs);
    EXPECT_DOUBLE_EQ(r.spanSeconds, 2);
}

// Named colours print as their names and any other number as $ with eight hex digits; fromText
// reads both back to the same number.
TEST(ColorText, NamesAndNumbers)
{
    const struct { int number; const char *text; } cases[] = {
        {0x000000, "clBlack"}, {0x008000, "clGreen"}, {0xFF0000, "clBlue"}, {0x0000FF, "clRed"},
        {0x00FF8000, "$00FF8000"}, {0x12345678, "$12345678"}, {int(0xFF00000F), "clBtnFace"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ColorText::toText(c.number), QString::fromLatin1(c.text));
        int n = -1;
        ASSERT_TRUE(ColorText::fromText(QString::fromLatin1(c.text), n)) << c.text;
        EXPECT_EQ(n, c.number) << c.text;
    }
    // Plain decimal and lower-case names are read too; a failed read leaves n unchanged.
    int n = 7;
    EXPECT_TRUE(ColorText::fromText(QStringLiteral("32768"), n));
    EXPECT_EQ(n, 32768);
    EXPECT_TRUE(ColorText::fromText(QStringLiteral("clgreen"), n));
    EXPECT_EQ(n, 0x008000);
    n = 7;
    EXPECT_FALSE(ColorText::fromText(QStringLiteral("greenish"), n));
    EXPECT_FALSE(ColorText::fromText(QStringLiteral("$XYZ"), n));
    EXPECT_EQ(n, 7);
}

// save writes every key, one key=value per line, in a fixed order, taking the setpoint range from
// the defaults given.
TEST(TuneSettings, DefaultsInTheirOrderFromTheProcessRange)
{
    QTemporaryDir dir;
    TuneSettings s;
    TuneSettings::Values d;
    d.setpointMin = -40;
    d.setpointMax = 400;
    s.setDefaults(d);
    const QString path = dir.filePath(TuneSettings::kFileName);
    ASSERT_TRUE(s.save(path));
    QStringList lines;
    TextFile::readLines(path, lines);
    EXPECT_EQ(lines, QStringList({"StepSize=1", "GainBand=0", "SetpointColor=clBlack", "ProcessColor=clGreen",
                                  "CommandColor=clBlue", "PositionColor=clRed", "PseudoRate=0", "SetpointMin=-40",
                                  "SetpointMax=400", "CommandMin=-10", "CommandMax=110"}));
    // Default Values carry a setpoint maximum of 1e9, written out in full digits.
    TuneSettings plain;
    plain.setDefaults(TuneSettings::Values());
    EXPECT_EQ(plain.list().value(QStringLiteral("SetpointMax")), QStringLiteral("1000000000"));
}

// values(d) falls back to d only for missing keys and unreadable colours; a number that will not
// parse gives 0, and the file's 1e3 beats d's 555.
TEST(TuneSettings, UnreadableValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(TuneSettings::kFileName);
    ASSERT_TRUE(TextFile::writeLines(path, {"StepSize=abc", "SetpointColor=notacolour", "ProcessColor=$000000FF",
                                            "SetpointMax=1e3", "CommandMin=x"}));
    TuneSettings s;
    ASSERT_TRUE(s.load(path));
    TuneSettings::Values d;
    d.setpointMax = 555;
    const TuneSettings::Values v = s.values(d);
    EXPECT_EQ(v.stepSize, 0);                 // present but not a number: 0
    EXPECT_EQ(v.setpointColor, 0x000000);     // unreadable colour: the default
    EXPECT_EQ(v.processColor, 0x0000FF);
    EXPECT_DOUBLE_EQ(v.setpointMax, 1000);
    EXPECT_DOUBLE_EQ(v.commandMin, 0);
    EXPECT_DOUBLE_EQ(v.commandMax, 110);      // missing: the default
    EXPECT_EQ(v.gainBand, 0);
}

} // namespace
