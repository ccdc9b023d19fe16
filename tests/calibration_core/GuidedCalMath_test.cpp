// SPDX-License-Identifier: GPL-2.0-or-later
// The numbers of the guided calibrations, with expected values worked out by hand from the
// device's equations (gauge psi = (count - zero) * span; percent = (count - zero) * span).
#include "calibration/core/GuidedCalMath.h"

#include <gtest/gtest.h>

using namespace GuidedCalMath;

namespace {
QString fixed7(double v) { return QString::asprintf("%1.7f", v); }
} // namespace

TEST(GuidedCalMath, PressureLowPointAtAtmosphereGivesTheCapturedZeroAndTheFactorAsSpan)
{
    // 14.7 psia at count 1200, 114.7 psia at count 15200: 100 psi over 14000 counts
    const PressurePoint r = computePressure(QStringLiteral("Nemorak 3"), 1, 1200, 15200, 14.7, 114.7, 14.7);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_FALSE(r.defaults);
    EXPECT_NEAR(r.factor, 100.0 / 14000.0, 1e-12);
    EXPECT_NEAR(r.zero, 1200, 1) << "up to truncation";
    EXPECT_NEAR(pressureSpan(114.7, 14.7, r.zero, 15200), r.factor, 1e-6);
}

TEST(GuidedCalMath, PressureLowPointAboveAtmosphereMovesTheZeroToZeroGauge)
{
    // 24.7 psia (10 psig) at 2000, 64.7 psia (50 psig) at 6000: 0.01 psi per count, 0 psig at 1000
    const PressurePoint r = computePressure(QStringLiteral("Nemorak NT"), 2, 2000, 6000, 24.7, 64.7, 14.7);
    EXPECT_NEAR(r.factor, 0.01, 1e-12);
    EXPECT_EQ(r.zero, 1000);
    EXPECT_TRUE(r.message.isEmpty()) << "4000 counts is enough span on the NT";
}

TEST(GuidedCalMath, PressureFailuresTakeThePortsDefaults)
{
    struct Case
    {
        const char *model;
        int port;
        qint32 zero, max;
        double low, high;
        const char *message;
        bool defaults;
    };
    const Case cases[] = {
        {"Nemorak II", 1, 1000, 5000, 14.7, 64.7, "P1: Not enough span.  Check applied pressure.", false},
        {"Nemorak NTJ", 2, 1000, 1200, 14.7, 64.7, "P2: Not enough span.  Check applied pressure.", false},
        {"Nemorak NTJ", 1, 1000, 1000, 14.7, 64.7, "P1: High A/D must be > Low A/D.  Using defaults...", true},
        {"Nemorak NTJ", 2, 1000, 1000, 14.7, 14.7, "P2: Attempted to calculate illegal factor.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const PressurePoint r = computePressure(QString::fromLatin1(c.model), c.port, c.zero, c.max, c.low, c.high, 14.7);
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
        EXPECT_EQ(r.defaults, c.defaults);
        if (c.defaults) {
            EXPECT_EQ(r.max, 14000);
            EXPECT_EQ(r.zero, c.port == 1 ? 50 : 500);
            EXPECT_DOUBLE_EQ(r.factor, c.port == 1 ? 0.00716846 : 0.00740741);
        }
    }
    // the span is a 16-bit count difference: 40000 - 0 wraps below the minimum
    EXPECT_TRUE(computePressure(QStringLiteral("Nemorak NT"), 1, 0, 40000, 14.7, 64.7, 14.7).lowSpan);
}

TEST(GuidedCalMath, TemperatureSpanAndReviewFactor)
{
    // 50 deg F at 1000, 400 deg F at 8000: 350 / 7000
    EXPECT_DOUBLE_EQ(temperatureSpan(400, 50, 1000, 8000), 0.05);
    EXPECT_DOUBLE_EQ(temperatureFactor(400, 50, 1000, 8000), 0.05);
    EXPECT_EQ(fixed7(temperatureFactor(400, 50, 8000, 8000)), QStringLiteral("0.2237140"));
}

TEST(GuidedCalMath, AnalogInputSpanDefaultsAndReading)
{
    EXPECT_EQ(fixed7(inputSpan(1500, 7400)), QStringLiteral("0.0169492"));
    EXPECT_EQ(QString::asprintf("%1.1f", inputMilliamps(4450, 1500, inputSpan(1500, 7400))), QStringLiteral("12.0"));
    EXPECT_EQ(fixed7(inputSpan(kInputDefaultZero, kInputDefaultMax)), QStringLiteral("0.0169205"));
    EXPECT_EQ(fixed7(inputFactor(3000, 3000)), QStringLiteral("0.0169578"));
    qint32 zero = 0, max = 0;
    inputDesign(QStringLiteral("Nemorak NTJ"), zero, max);
    EXPECT_EQ(zero, 737);
    EXPECT_EQ(max, 3688);
    inputDesign(QStringLiteral("Nemorak II"), zero, max);
    EXPECT_EQ(zero, 1470);
    EXPECT_EQ(max, 7380);
}

TEST(GuidedCalMath, AnalogOutputDesignAndReadings)
{
    EXPECT_EQ(QString::asprintf("%1.2f", outputDesignMilliamps(QStringLiteral("Nemorak 3"), 41073, 65535)), QStringLiteral("20.00"));
    EXPECT_EQ(QString::asprintf("%1.2f", outputDesignMilliamps(QStringLiteral("Nemorak II"), 54612, 65535)), QStringLiteral("20.00"));
    EXPECT_EQ(QString::asprintf("%1.2f", outputDesignMilliamps(QStringLiteral("Nemorak NTJ"), 4095, 4095)), QStringLiteral("24.00"));
    qint32 zero = 0, max = 0;
    outputDesign(65535, zero, max);
    EXPECT_EQ(zero, 10922);
    EXPECT_EQ(max, 54612);
    EXPECT_EQ(QString::asprintf("%1.1f", outputSpan(zero, max)), QStringLiteral("436.9"));
    outputDesign(4095, zero, max);
    EXPECT_EQ(zero, 686);
    EXPECT_EQ(max, 3414);
    EXPECT_EQ(outputFullScale(QStringLiteral("Nemorak NTJ")), 4095);
    EXPECT_EQ(outputFullScale(QStringLiteral("Nemorak NT")), 65535);
    EXPECT_DOUBLE_EQ(outputMilliamps(32767, 10922, 54612), 12.0) << "midway between the 4 and 20 mA counts";
}

TEST(GuidedCalMath, IpCheckoutDriveByAirAction)
{
    struct Case
    {
        double percent;
        bool airToClose;
        qint32 drive;
    };
    for (const Case &c : {Case{50, false, 2050}, Case{25, true, 2725}, Case{0, false, 700}, Case{0, true, 3400},
                          Case{100, false, 3400}, Case{33, false, 700 + 891}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(checkoutDrive(700, 2700, c.percent, c.airToClose), c.drive);
    }
}
