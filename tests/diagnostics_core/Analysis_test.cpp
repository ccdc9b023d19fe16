// SPDX-License-Identifier: GPL-2.0-or-later
// The valve and friction analyses on small hand-made signatures whose expected curves are worked
// out by hand below, the force units of a header, and the ordered curve they build on.
#include "diagnostics/core/AnalysisSeries.h"
#include "diagnostics/core/ForceUnits.h"
#include "diagnostics/core/FrictionAnalysis.h"
#include "diagnostics/core/ValveBaselineAnalysis.h"
#include "foundation/TqnSignature.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using P = TSignaturePoint;

// Only cmd, pos and thrust must be given; the other fields default to zero so ramps can be written
// as triples.
struct Sample
{
    float cmd, pos, thrust;
    float time = 0, port1 = 0, port2 = 0, balance = 0;
};

// Each sample becomes one point, in the given order, with seven value slots set.
TqnSignature signatureOf(const QList<Sample> &samples)
{
    TqnSignature s;
    for (const Sample &x : samples) {
        TSignaturePoint &p = s.AddPoint();
        p.Values[P::Cmd] = x.cmd;
        p.Values[P::Pos] = x.pos;
        p.Values[P::Thrust] = x.thrust;
        p.Values[P::Time] = x.time;
        p.Values[P::Port1] = x.port1;
        p.Values[P::Port2] = x.port2;
        p.Values[P::Balance] = x.balance;
    }
    return s;
}

// Compares the size first, then each x and y within the tolerance, and labels any failure with the
// series name and the index.
void expectPoints(const AnalysisSeries &series, const QList<QPointF> &expected, double tolerance = 1e-4)
{
    ASSERT_EQ(series.size(), expected.size()) << series.name().toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(series.at(i).x(), expected.at(i).x(), tolerance) << series.name().toStdString() << " x of " << i;
        EXPECT_NEAR(series.at(i).y(), expected.at(i).y(), tolerance) << series.name().toStdString() << " y of " << i;
    }
}

// Ramp open: thrust = 100 + setpoint.
TqnSignature rampOpen()
{
    // Position is always setpoint + 1, so the increase curve is easy to predict.
    return signatureOf({{0, 1, 100}, {10, 11, 110}, {30, 31, 130}, {50, 51, 150}, {70, 71, 170}, {95, 96, 195}});
}

// Ramp close, sampled at other setpoints than the opening ramp, falling.
TqnSignature rampClose(bool withLastPoint = true)
{
    // The 5 % point is optional. Once sorted ascending it is index 0, so dropping it moves 12 to
    // the front.
    QList<Sample> s = {{95, 94, 150}, {72, 70, 120}, {48, 47, 104}, {33, 32, 84}, {12, 11, 66}};
    if (withLastPoint)
        s.append({5, 4, 60});
    return signatureOf(s);
}
} // namespace

TEST(ForceUnits, CaptionsAndFactorFromActuatorSizeAndUnit)
{
    struct Case
    {
        const char *actSize, *unit, *thrust, *friction;
        double factor;
    };
    // The integer part of the trimmed ACT_SIZE text is the area, and text that is no number gives
    // area 0. An area of 0 or 1 keeps thrust in psi with factor 1. A larger area gives pounds for
    // psi or psig, and kilograms with factor 0.4536 for bar or kg/cm2.
    const Case cases[] = {
        {"1.0", "psi", "psi", "Relative friction(psi)", 1.0},     // area 1: thrust is a pressure difference
        {"Type 30", "psi", "psi", "Relative friction(psi)", 1.0}, // not a number: area 0
        {"", "bar", "psi", "Relative friction(psi)", 1.0},
        {"1.9", "kPa", "psi", "Relative friction(psi)", 1.0},     // the integer part counts
        {"25", "bar", "Kilograms", "Friction force(kgf)", 0.4536},
        {"2.5", "kg/cm2", "Kilograms", "Friction force(kgf)", 0.4536},
        {"25", "psi", "Pounds", "Friction force(lbf)", 1.0},
        {" 70 ", "psig", "Pounds", "Friction force(lbf)", 1.0},
    };
    for (const Case &c : cases) {
        const ForceUnits u = ForceUnits::of(QString::fromLatin1(c.actSize), QString::fromLatin1(c.unit));
        EXPECT_EQ(u.thrustCaption, QString::fromLatin1(c.thrust)) << c.actSize << " " << c.unit;
        EXPECT_EQ(u.frictionCaption, QString::fromLatin1(c.friction)) << c.actSize << " " << c.unit;
        EXPECT_DOUBLE_EQ(u.factor, c.factor) << c.actSize << " " << c.unit;
    }
}

// of(s) reads the same two inputs from the header: the ACT_SIZE slot and the actuator pressure
// unit text.
TEST(ForceUnits, ReadFromTheSignatureHeader)
{
    TqnSignature s;
    s.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("50"));
    s.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("bar"));
    EXPECT_EQ(ForceUnits::of(s).thrustCaption, QStringLiteral("Kilograms"));
    s.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    EXPECT_EQ(ForceUnits::of(s).thrustCaption, QStringLiteral("Pounds"));
}

// add inserts by x, and a new point goes after every point with an equal x. The y order 10, 11, 12
// shows the arrival order kept for x = 1.
TEST(AnalysisSeries, KeepsAscendingXWithEqualXInArrivalOrder)
{
    AnalysisSeries s(QStringLiteral("S"));
    s.add(3, 30);
    s.add(1, 10);
    s.add(2, 20);
    s.add(1, 11);
    s.add(std::nan(""), 99); // a damaged point goes last instead of breaking the order
    // Added after the NaN point, this x = 1 still lands before x = 2, so the NaN point stays last.
    s.add(1, 12);
    ASSERT_EQ(s.size(), 6);
    const double ys[] = {10, 11, 12, 20, 30, 99};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.at(i).y(), ys[i]) << i;
}

TEST(ValveBaseline, StandardOnSetpointOrTimeAxisWithForceFactor)
{
    // The fields are cmd, pos, thrust, time, port1, port2, balance.
    const TqnSignature s = signatureOf({{50, 49, 200, 0.5f, 30, 10, 20}, {20, 21, 100, 1.0f, 20, 5, 12.5f}});
    ValveSeries setpointAxis;
    // With false, x is the setpoint. Only thrust is scaled by the factor: 100·0.4536 = 45.36 and
    // 200·0.4536 = 90.72. Ports and balance stay as stored.
    ValveBaselineAnalysis::draw(s, false, 0.4536, ValveBaselineAnalysis::kStandardSteps, setpointAxis);
    // ordered by setpoint: the second sample comes first
    expectPoints(setpointAxis.position, {{20, 21}, {50, 49}});
    expectPoints(setpointAxis.thrust, {{20, 45.36}, {50, 90.72}});
    expectPoints(setpointAxis.port1, {{20, 20}, {50, 30}});
    expectPoints(setpointAxis.port2, {{20, 5}, {50, 10}});
    expectPoints(setpointAxis.balance, {{20, 12.5}, {50, 20}});
    ValveSeries timeAxis;
    // With true, x is the sample time, so the points keep file order 0.5 then 1.0.
    ValveBaselineAnalysis::draw(s, true, 1.0, ValveBaselineAnalysis::kStandardSteps, timeAxis);
    expectPoints(timeAxis.setpoint, {{0.5, 50}, {1.0, 20}});
    expectPoints(timeAxis.thrust, {{0.5, 200}, {1.0, 100}});
}

TEST(ValveBaseline, MarkersOnEveryNthSampleCountedFromOne)
{
    QList<Sample> samples;
    for (int i = 0; i < 50; ++i)
        samples.append({static_cast<float>(i), static_cast<float>(i), 0});
    ValveSeries out;
    // Markers fall on every 25th sample for position and every 20th for port1, counting from 1.
    // Sample 25 is index 24 and sample 50 is index 49, and here setpoint equals index.
    ValveBaselineAnalysis::draw(signatureOf(samples), false, 1.0, ValveBaselineAnalysis::kStandardSteps, out);
    // Position every 25th: samples 25 and 50 (setpoints 24 and 49)
    ASSERT_EQ(out.position.markers().size(), 2);
    EXPECT_EQ(out.position.markers().at(0).x(), 24);
    EXPECT_EQ(out.position.markers().at(1).x(), 49);
    EXPECT_EQ(out.port1.markers().size(), 2); // every 20th: 20, 40
}

TEST(ValveBaseline, DifferencePairsBySampleUpToTheShorterFile)
{
    const TqnSignature first = signatureOf({{10, 12, 100, 1, 40, 20, 30}, {60, 58, 160, 2, 50, 25, 37.5f}, {90, 91, 190, 3}});
    const TqnSignature second = signatureOf({{11, 10, 90, 7, 38, 21, 29.5f}, {59, 60, 170, 8, 45, 20, 32.5f}});
    ValveSeries out;
    // Each value is file 1 minus file 2 at the same index: setpoint 10−11 = −1, position 12−10 =
    // 2, port1 50−45 = 5, and balance 30−29.5 = 0.5. Thrust is scaled, so 100−90 gives 10·0.4536.
    // File 1's third sample has no partner and is dropped.
    ValveBaselineAnalysis::difference(first, second, false, 0.4536, out);
    // x from file 1, two pairs only
    expectPoints(out.setpoint, {{10, -1}, {60, 1}});
    expectPoints(out.position, {{10, 2}, {60, -2}});
    expectPoints(out.port1, {{10, 2}, {60, 5}});
    expectPoints(out.port2, {{10, -1}, {60, 5}});
    expectPoints(out.thrust, {{10, 10 * 0.4536}, {60, -10 * 0.4536}});
    expectPoints(out.balance, {{10, 0.5}, {60, 5}});
    ValveSeries onTime;
    // On the time axis x is file 1's time, 1 and 2, not file 2's 7 and 8.
    ValveBaselineAnalysis::difference(first, second, true, 1.0, onTime);
    expectPoints(onTime.position, {{1, 2}, {2, -2}});
}

TEST(Friction, HalfTheThrustHysteresisPairedByRankFrom10To90Percent)
{
    FrictionSeries out;
    // Both ramps are sorted ascending by setpoint. Pairing then starts in each at its first
    // setpoint of at least 10.
    FrictionAnalysis::analysePair(rampOpen(), rampClose(), 1.0, FrictionAnalysis::kFirstPairSteps, out);
    expectPoints(out.increase, {{0, 1}, {10, 11}, {30, 31}, {50, 51}, {70, 71}, {95, 96}});
    expectPoints(out.decrease, {{5, 4}, {12, 11}, {33, 32}, {48, 47}, {72, 70}, {95, 94}});
    // opening from setpoint 10 (index 1), closing from 12 (index 1); 95 ends both:
    //   (10+12)/2 = 11,   |110-66|/2  = 22
    //   (30+33)/2 = 31.5, |130-84|/2  = 23
    //   (50+48)/2 = 49,   |150-104|/2 = 23
    //   (70+72)/2 = 71,   |170-120|/2 = 25
    expectPoints(out.friction, {{11, 22}, {31.5, 23}, {49, 23}, {71, 25}});
    // the first pair's marker sits on the second pair's point
    ASSERT_FALSE(out.friction.markers().isEmpty());
    EXPECT_EQ(out.friction.markers().constFirst(), QPointF(31.5, 23));
}

TEST(Friction, ThrustTimesTheForceFactor)
{
    FrictionSeries out;
    // The factor scales friction and the thrust curves alike, so the first opening thrust 100
    // becomes 45.36.
    FrictionAnalysis::analysePair(rampOpen(), rampClose(), 0.4536, FrictionAnalysis::kFirstPairSteps, out);
    expectPoints(out.friction, {{11, 22 * 0.4536}, {31.5, 23 * 0.4536}, {49, 23 * 0.4536}, {71, 25 * 0.4536}});
    EXPECT_NEAR(out.thrustIncrease.at(0).y(), 100 * 0.4536, 1e-4);
}

TEST(Friction, ShorterDecreasingFileLimitsThePairs)
{
    FrictionSeries out;
    // Without the 5 % point the closing test has five points, and the opening ramp is cut to the
    // same count.
    FrictionAnalysis::analysePair(rampOpen(), rampClose(false), 1.0, FrictionAnalysis::kFirstPairSteps, out);
    EXPECT_EQ(out.increase.size(), 5); // the opening ramp's sixth point has no partner
    EXPECT_EQ(out.thrustDecrease.size(), 5);
    // closing list now starts at 12 (index 0); the opening list ends at 70
    expectPoints(out.friction, {{11, 22}, {31.5, 23}, {49, 23}, {71, 25}});
}

TEST(Friction, NoCurveBelowTenPercentAndEndAtNinety)
{
    {
        FrictionSeries out;
        // All setpoints are below 10, so no pair ever starts.
        const TqnSignature low = signatureOf({{0, 0, 100}, {5, 5, 105}, {9.9f, 10, 110}});
        FrictionAnalysis::analysePair(low, low, 1.0, FrictionAnalysis::kFirstPairSteps, out);
        EXPECT_TRUE(out.friction.isEmpty());
    }
    {
        // the closing test never gets above 10 %: no friction either
        FrictionSeries out;
        FrictionAnalysis::analysePair(rampOpen(), signatureOf({{8, 8, 1}, {4, 4, 1}, {0, 0, 1}}), 1.0,
                                      FrictionAnalysis::kFirstPairSteps, out);
        EXPECT_TRUE(out.friction.isEmpty());
    }
    {
        FrictionSeries out;
        // The pairs are (10, 10), giving mean 10 and |10−0|/2 = 5, then (89.9, 20), giving
        // (89.9+20)/2 = 54.95 and |20−0|/2 = 10. The opening setpoint 90 stops the curve before a
        // third pair.
        const TqnSignature open = signatureOf({{10, 0, 10}, {89.9f, 0, 20}, {90, 0, 30}, {95, 0, 40}});
        const TqnSignature close = signatureOf({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
        FrictionAnalysis::analysePair(open, close, 1.0, FrictionAnalysis::kFirstPairSteps, out);
        expectPoints(out.friction, {{10, 5}, {54.95, 10}}); // stops at the opening test's 90
    }
}

TEST(Friction, DifferenceOfTwoPairsIndexByIndex)
{
    FrictionSeries first;
    FrictionAnalysis::analysePair(rampOpen(), rampClose(), 1.0, FrictionAnalysis::kFirstPairSteps, first);
    // the second pair: same tests with 4 units less thrust on opening
    TqnSignature open2 = rampOpen();
    FrictionSeries second(QStringLiteral("_2"));
    {
        QList<Sample> s;
        // Setpoint +1, position −1 and thrust −4 against the first opening ramp.
        for (const TSignaturePoint &p : open2.Points())
            s.append({p.Values[P::Cmd] + 1, p.Values[P::Pos] - 1, p.Values[P::Thrust] - 4});
        FrictionAnalysis::analysePair(signatureOf(s), rampClose(false), 1.0, FrictionAnalysis::kSecondPairSteps,
                                      second);
    }
    FrictionSeries diff(QStringLiteral("Diff"));
    // The difference goes index by index, first minus second, up to the shorter series, and takes
    // x from the first. Each result series is named after its curve plus the suffix, such as
    // "Increase" + "Diff".
    FrictionAnalysis::difference(first, second, diff);
    EXPECT_EQ(diff.increase.name(), QStringLiteral("IncreaseDiff"));
    // 5 points in the second pair: the difference stops there; x from the first pair
    expectPoints(diff.increase, {{0, 1}, {10, 1}, {30, 1}, {50, 1}, {70, 1}});
    expectPoints(diff.thrustIncrease, {{0, 4}, {10, 4}, {30, 4}, {50, 4}, {70, 4}});
    // second friction: opening from 11 (index 1) against closing from 12 (index 0):
    //   (11+12)/2, |106-66|/2 = 20;  (31+33)/2, |126-84|/2 = 21;  (51+48)/2, |146-104|/2 = 21;
    //   (71+72)/2, |166-120|/2 = 23; opening 96 ends it.
    expectPoints(second.friction, {{11.5, 20}, {32, 21}, {49.5, 21}, {71.5, 23}});
    // The friction values subtract as 22−20, 23−21, 23−21 and 25−23, each giving 2.
    expectPoints(diff.friction, {{11, 2}, {31.5, 2}, {49, 2}, {71, 2}});
}
