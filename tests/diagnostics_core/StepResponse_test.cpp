// SPDX-License-Identifier: GPL-2.0-or-later
// Step-response and ramp figures against synthetic signatures whose figures are known in closed
// form: a first-order-plus-dead-time step, an underdamped second-order step and a ramp through a
// valve with a known backlash.
#include "diagnostics/core/StepResponseMetrics.h"
#include "foundation/TqnSignature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
using P = TSignaturePoint;

// Step test sampled every dt: the command jumps from `from` to `to` at t0, the position follows
// `response(t - t0)` (0..1 of the change).
TqnSignature stepSignature(double from, double to, double t0, double duration, double dt,
                           const std::function<double(double)> &response)
{
    TqnSignature s;
    s.SetTestFlags(1);
    for (int i = 0; i * dt <= duration + 1e-9; ++i) {
        const double t = i * dt;
        TSignaturePoint &p = s.AddPoint();
        p.Values[P::Time] = float(t);
        p.Values[P::Cmd] = float(t < t0 - 1e-9 ? from : to);
        p.Values[P::Pos] = float(from + (to - from) * (t < t0 ? 0.0 : response(t - t0)));
    }
    return s;
}
} // namespace

// FOPDT, dead time L = 0.5 s, time constant T = 1 s: the response 1 - exp(-(t - L)/T) reaches a
// fraction f at L - T ln(1 - f): 2 % at 0.5202 s, 63.2 % at 1.4997 s, 86.5 % at 2.5002 s, and
// stays within 2 % from L + T ln 50 = 4.412 s. Sampled at 20 Hz; tolerance 0.01 s.
TEST(StepResponse, FirstOrderPlusDeadTime)
{
    const double L = 0.5, T = 1.0;
    auto fopdt = [&](double t) { return t <= L ? 0.0 : 1.0 - std::exp(-(t - L) / T); };
    for (const auto &[from, to] : {std::pair{20.0, 30.0}, std::pair{60.0, 35.0}}) {
        SCOPED_TRACE(to - from);
        const auto steps = StepResponseMetrics::steps(stepSignature(from, to, 2.0, 14.0, 0.05, fopdt));
        ASSERT_EQ(steps.size(), 1);
        const StepMetrics &m = steps.first();
        EXPECT_NEAR(m.startTime, 2.0, 1e-6);
        EXPECT_NEAR(m.size, to - from, 1e-4);
        EXPECT_NEAR(m.deadTime, L - T * std::log(0.98), 0.01);
        EXPECT_NEAR(m.t63, L - T * std::log(1 - 0.632), 0.01);
        EXPECT_NEAR(m.t86, L - T * std::log(1 - 0.865), 0.01);
        EXPECT_NEAR(m.overshoot, 0.0, 0.01);
        EXPECT_NEAR(m.settlingTime, L + T * std::log(50.0), 0.01);
    }
}

// Second order, damping 0.5, natural frequency 2 rad/s: overshoot exp(-pi z / sqrt(1 - z^2)) =
// 16.30 %, first peak at pi / wd = 1.8138 s. Sampled at 100 Hz; tolerance 0.1 %.
TEST(StepResponse, UnderdampedOvershoot)
{
    const double z = 0.5, wn = 2.0, wd = wn * std::sqrt(1 - z * z);
    auto second = [&](double t) {
        return 1.0 - std::exp(-z * wn * t) * (std::cos(wd * t) + z / std::sqrt(1 - z * z) * std::sin(wd * t));
    };
    const auto steps = StepResponseMetrics::steps(stepSignature(40, 50, 1.0, 16.0, 0.01, second));
    ASSERT_EQ(steps.size(), 1);
    EXPECT_NEAR(steps.first().overshoot, 100 * std::exp(-M_PI * z / std::sqrt(1 - z * z)), 0.1);
    EXPECT_NEAR(steps.first().deadTime, 0.0, 0.15);
    EXPECT_GT(steps.first().settlingTime, steps.first().t86);
}

// Several steps; one that never moves has no figures; one cut before it settles has no
// settling time.
TEST(StepResponse, SeveralStepsAndUnmeasurable)
{
    TqnSignature s;
    s.SetTestFlags(1);
    const struct
    {
        double t, cmd, pos;
    } rows[] = {{0, 10, 10}, {1, 20, 10}, {2, 20, 20}, {3, 20, 20}, {4, 20, 20}, {5, 40, 20},
                {6, 40, 20}, {7, 40, 20}, {8, 60, 20}, {9, 60, 40}, {10, 60, 70}};
    for (const auto &r : rows) {
        TSignaturePoint &p = s.AddPoint();
        p.Values[P::Time] = float(r.t);
        p.Values[P::Cmd] = float(r.cmd);
        p.Values[P::Pos] = float(r.pos);
    }
    const auto steps = StepResponseMetrics::steps(s);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_NEAR(steps[0].t63, 0.632, 1e-6); // 10 -> 20 between t = 1 and 2
    EXPECT_NEAR(steps[0].settlingTime, 0.98, 1e-6); // enters 19.8 .. 20.2 at t = 1.98
    EXPECT_TRUE(std::isnan(steps[1].t63)); // no movement
    EXPECT_TRUE(std::isnan(steps[2].settlingTime)); // still moving at the end
    const auto table = StepResponseMetrics::table(s);
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[0].first(), QStringLiteral("Step"));
    EXPECT_EQ(table[2][6], QString()); // T63 of the unmoved step is empty
}

// A triangle ramp 0 -> 100 -> 0 through a backlash of 4 %: the position follows the command
// rising, stays put for 4 % after the reversal and then follows 4 % lower. Hysteresis = 4 %,
// dead band = 4 % plus the 0.5 % of movement that counts as following (4.5 %).
TEST(StepResponse, RampDeadBandAndHysteresis)
{
    TqnSignature s;
    double pos = 0;
    const double backlash = 4;
    for (int i = 0; i <= 400; ++i) {
        const double cmd = i <= 200 ? i * 0.5 : (400 - i) * 0.5;
        pos = std::clamp(pos, cmd - 0.0, cmd + backlash); // rising: pos = cmd; falling: lags by 4
        if (i <= 200)
            pos = cmd;
        TSignaturePoint &p = s.AddPoint();
        p.Values[P::Time] = float(i * 0.1);
        p.Values[P::Cmd] = float(cmd);
        p.Values[P::Pos] = float(pos);
    }
    const RampMetrics m = StepResponseMetrics::ramp(s);
    EXPECT_TRUE(m.hasOpening);
    EXPECT_TRUE(m.hasClosing);
    EXPECT_NEAR(m.hysteresis, backlash, 1e-4);
    ASSERT_EQ(m.deadBands.size(), 1);
    EXPECT_NEAR(m.deadBands.first(), backlash + StepResponseMetrics::kDeadBandThreshold, 0.5);

    // One direction only: no hysteresis, no dead band.
    TqnSignature up;
    for (int i = 0; i <= 10; ++i) {
        TSignaturePoint &p = up.AddPoint();
        p.Values[P::Cmd] = float(i * 10);
        p.Values[P::Pos] = float(i * 10);
    }
    const RampMetrics one = StepResponseMetrics::ramp(up);
    EXPECT_TRUE(std::isnan(one.hysteresis));
    EXPECT_TRUE(one.deadBands.isEmpty());
}

namespace {
// A device ramp: one way only, from `from` to `to` in 0.5 % steps; the position follows the
// command, `lag` % behind it when the command falls (a valve with that much backlash).
TqnSignature oneWayRamp(double from, double to, double lag, const QString &tag = QStringLiteral("FV-101"))
{
    TqnSignature s;
    s.SetTag(tag);
    const int n = int(std::fabs(to - from) / 0.5);
    const double dir = to > from ? 1 : -1;
    for (int i = 0; i <= n; ++i) {
        const double cmd = from + dir * i * 0.5;
        TSignaturePoint &p = s.AddPoint();
        p.Values[P::Time] = float(i * 0.1);
        p.Values[P::Cmd] = float(cmd);
        p.Values[P::Pos] = float(dir > 0 ? cmd : std::min(from, cmd + lag));
    }
    return s;
}
} // namespace

// A device ramp runs one way: alone it has no ramp figures, and no table rather than an empty row.
TEST(StepResponse, AOneWayRampAloneHasNoFigureTable)
{
    EXPECT_TRUE(StepResponseMetrics::table(oneWayRamp(0, 100, 0)).isEmpty());
    EXPECT_TRUE(StepResponseMetrics::table(oneWayRamp(100, 0, 4)).isEmpty());
}

// With the ramp of the same valve in the other direction the pair gives hysteresis and dead
// band, in either order. Two ramps the same way, or of two valves, are no pair.
TEST(StepResponse, OneWayRampsFiguresComeFromTheOppositePair)
{
    const TqnSignature up = oneWayRamp(0, 100, 0);
    const TqnSignature down = oneWayRamp(100, 0, 4);
    EXPECT_EQ(StepResponseMetrics::rampDirection(up), 1);
    EXPECT_EQ(StepResponseMetrics::rampDirection(down), -1);
    for (const auto &[a, b] : {std::pair{&up, &down}, std::pair{&down, &up}}) {
        const RampMetrics m = StepResponseMetrics::rampPair(*a, *b);
        EXPECT_NEAR(m.hysteresis, 4, 1e-4);
        ASSERT_EQ(m.deadBands.size(), 1);
        EXPECT_NEAR(m.deadBands.first(), 4 + StepResponseMetrics::kDeadBandThreshold, 0.5);
        const QList<QStringList> table = StepResponseMetrics::table(*a, b);
        ASSERT_EQ(table.size(), 3);
        EXPECT_EQ(table[1][0], QStringLiteral("Hysteresis"));
        EXPECT_NEAR(table[1][1].toDouble(), 4, 1e-3);
    }
    EXPECT_TRUE(StepResponseMetrics::table(up, &up).isEmpty());
    const TqnSignature otherValve = oneWayRamp(100, 0, 4, QStringLiteral("FV-202"));
    EXPECT_TRUE(StepResponseMetrics::table(up, &otherValve).isEmpty());
}

// A response that still creeps upward at the end of its step (a slow drift after the fast
// part) has not settled: no overshoot beyond a final value it has not reached, no settling time,
// and the tables say so. Its dead time and T63 are still measured.
TEST(StepResponse, ACreepingResponseHasNotSettled)
{
    const double creep = 0.0032; // of the step per second: 0.38 % over the tail
    auto creeping = [&](double t) { return 1.0 - std::exp(-t / 0.5) + creep * t; };
    const TqnSignature s = stepSignature(20, 30, 2.0, 14.0, 0.05, creeping);
    const auto steps = StepResponseMetrics::steps(s);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_TRUE(std::isnan(steps.first().overshoot)) << steps.first().overshoot;
    EXPECT_TRUE(std::isnan(steps.first().settlingTime));
    EXPECT_FALSE(std::isnan(steps.first().t63));
    const QList<QStringList> table = StepResponseMetrics::table(s);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[1][8], QStringLiteral("not settled"));
    EXPECT_EQ(table[1][9], QStringLiteral("not settled"));

    // the same response without the creep has settled, with numbers
    auto settling = [](double t) { return 1.0 - std::exp(-t / 0.5); };
    const QList<QStringList> settled = StepResponseMetrics::table(stepSignature(20, 30, 2.0, 14.0, 0.05, settling));
    EXPECT_NEAR(settled[1][8].toDouble(), 0, 0.01);
    EXPECT_NEAR(settled[1][9].toDouble(), 0.5 * std::log(50.0), 0.01);
}
