// SPDX-License-Identifier: GPL-2.0-or-later
// Pressure and temperature unit converters: the device's rounded factors, single-precision
// results, and unit codes outside the tables leaving the previous result.
#include "calibration/core/TqnPressConverter.h"
#include "calibration/core/TqnTempConverter.h"

#include <gtest/gtest.h>

namespace {

TEST(PressConverter, GaugeAndAbsoluteThroughPsia)
{
    TqnPressConverter c;
    c.AtmosUnitIn = 40;
    c.SetAtmosphere(14.7f);
    EXPECT_FLOAT_EQ(c.AtmosPsi, 14.7f);

    c.UnitIn = 40;
    c.UnitOut = 41;
    c.Convert(0);
    EXPECT_FLOAT_EQ(c.Result, 14.7f) << "0 psig is 14.7 psia";
    c.UnitIn = 41;
    c.UnitOut = 40;
    c.Convert(14.7f);
    EXPECT_FLOAT_EQ(c.Result, 0.0f);

    // value in, unit in, unit out, expected: factors used exactly as the device documents them.
    struct Case
    {
        quint16 in, out;
        float value, absolute, result;
    } cases[] = {
        {41, 43, 100, 100, static_cast<float>(100 * 6.895)},
        {41, 47, 100, 100, static_cast<float>(100 * 0.06895)},
        {41, 45, 100, 100, static_cast<float>(100 * 0.07031)},
        {43, 41, 100, static_cast<float>(100 * 0.145038), static_cast<float>(100 * 0.145038)},
        {42, 40, 100, static_cast<float>(100 * 0.145038 + 14.7), static_cast<float>(100 * 0.145038)},
        {46, 44, 2, static_cast<float>(2 * 14.5038 + 14.7), static_cast<float>(2 * 14.5038 * 0.07031)},
        {45, 42, 1, static_cast<float>(14.2233), static_cast<float>((14.2233 - 14.7) * 6.895)},
        {99, 41, 55, 55, 55}, // unknown input code: the value is taken as psia
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.in << " -> " << k.out);
        c.UnitIn = k.in;
        c.UnitOut = k.out;
        c.Convert(k.value);
        EXPECT_NEAR(c.Absolute, k.absolute, 1e-4);
        EXPECT_NEAR(c.Result, k.result, 1e-3);
    }
}

TEST(PressConverter, UnknownCodesLeaveThePreviousResult)
{
    TqnPressConverter c;
    c.UnitIn = 41;
    c.UnitOut = 41;
    c.Convert(30);
    ASSERT_FLOAT_EQ(c.Result, 30);
    c.UnitOut = 48;
    c.Convert(50);
    EXPECT_FLOAT_EQ(c.Absolute, 50);
    EXPECT_FLOAT_EQ(c.Result, 30);

    c.AtmosUnitIn = 41; // mm Hg
    c.AtmosUnitOut = 43;
    c.SetAtmosphere(760);
    EXPECT_FLOAT_EQ(c.AtmosPsi, static_cast<float>(760 * 0.01934));
    EXPECT_FLOAT_EQ(c.AtmosOut, static_cast<float>(static_cast<double>(c.AtmosPsi) * 6.895));
    const float previous = c.AtmosOut;
    c.AtmosUnitOut = 45;
    c.AtmosUnitIn = 77; // unknown: taken as psi
    c.SetAtmosphere(14.0f);
    EXPECT_FLOAT_EQ(c.AtmosInput, 14.0f);
    EXPECT_FLOAT_EQ(c.AtmosPsi, 14.0f);
    EXPECT_FLOAT_EQ(c.AtmosOut, previous);
    c.AtmosUnitOut = 41;
    c.SetAtmosphere(1.0f);
    EXPECT_FLOAT_EQ(c.AtmosOut, 51.7151f);
}

TEST(TempConverter, ThroughFahrenheitWithTheDeviceConstants)
{
    TqnTempConverter c;
    c.UnitIn = 60;
    c.UnitOut = 61;
    c.Convert(100);
    EXPECT_EQ(c.Result, 212.0f);
    EXPECT_EQ(c.Input, 100.0f);
    c.UnitIn = 61;
    c.UnitOut = 63;
    c.Convert(212);
    EXPECT_FLOAT_EQ(c.Result, 373.16f);
    c.UnitOut = 60;
    c.Convert(212);
    EXPECT_EQ(c.Result, 99.99999f) << "0.5555555, not 5/9";
    c.UnitOut = 62;
    c.Convert(0);
    EXPECT_FLOAT_EQ(c.Result, 459.69f);
    c.UnitIn = 62;
    c.UnitOut = 61;
    c.Convert(459.69f);
    EXPECT_NEAR(c.Result, 0.0f, 1e-4);
    c.UnitIn = 63;
    c.UnitOut = 60;
    c.Convert(273.16f);
    EXPECT_NEAR(c.Result, 0.0f, 1e-4);
}

TEST(TempConverter, UnknownCodes)
{
    TqnTempConverter c;
    c.UnitIn = 60;
    c.UnitOut = 61;
    c.Convert(100);
    c.UnitIn = 64; // unknown input: Result keeps 212 °F, then goes out unchanged
    c.Convert(5);
    EXPECT_EQ(c.Input, 5.0f);
    EXPECT_EQ(c.Result, 212.0f);
    c.UnitOut = 60; // unknown input, known output: the kept °F is converted
    c.Convert(5);
    EXPECT_EQ(c.Result, 99.99999f);
    c.UnitIn = 61;
    c.UnitOut = 0; // unknown output: °F stays
    c.Convert(50);
    EXPECT_EQ(c.Result, 50.0f);
}

} // namespace
