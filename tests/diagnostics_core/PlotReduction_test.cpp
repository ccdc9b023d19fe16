// SPDX-License-Identifier: GPL-2.0-or-later
// The reduction of long curves to the chart's pixel columns and the round axis scales.
#include "diagnostics/core/AxisScale.h"
#include "diagnostics/core/PlotReduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// 65535 samples of a slow wave with single-sample spikes up and down.
QList<QPointF> fullCurve()
{
    QList<QPointF> points;
    for (int i = 0; i < 65535; ++i) {
        double y = 50 + 30 * std::sin(i * 0.0005);
        if (i == 12345)
            y = 140;
        if (i == 40000)
            y = -60;
        points.append(QPointF(i * 0.5, y));
    }
    return points;
}

TEST(PlotReduction, ALongLineKeepsEveryColumnsExtremesAndTheSpikes)
{
    const QList<QPointF> full = fullCurve();
    const QList<QPointF> drawn = PlotReduction::line(full, 0, full.last().x(), 800);
    EXPECT_LE(drawn.size(), 2 * 800 + 2);
    EXPECT_GE(drawn.size(), 800);
    EXPECT_TRUE(drawn.contains(full.at(12345)));
    EXPECT_TRUE(drawn.contains(full.at(40000)));
    // each column's minimum and maximum are kept
    const double width = full.last().x() / 800;
    for (int column : {0, 123, 401, 799}) {
        double lo = 1e9, hi = -1e9, dlo = 1e9, dhi = -1e9;
        for (const QPointF &p : full)
            if (std::min(799, int(p.x() / width)) == column) {
                lo = std::min(lo, p.y());
                hi = std::max(hi, p.y());
            }
        for (const QPointF &p : drawn)
            if (std::min(799, int(p.x() / width)) == column) {
                dlo = std::min(dlo, p.y());
                dhi = std::max(dhi, p.y());
            }
        EXPECT_EQ(lo, dlo) << column;
        EXPECT_EQ(hi, dhi) << column;
    }
    // in order of x
    for (int i = 1; i < drawn.size(); ++i)
        ASSERT_LE(drawn.at(i - 1).x(), drawn.at(i).x());
}

TEST(PlotReduction, ZoomedInFarEnoughEveryPointIsDrawnWithOneBeyondEachEdge)
{
    const QList<QPointF> full = fullCurve();
    // 200 points across 800 columns
    const QList<QPointF> drawn = PlotReduction::line(full, 1000.0, 1099.5, 800);
    ASSERT_EQ(drawn.size(), 202);
    EXPECT_EQ(drawn.first(), full.at(1999));
    EXPECT_EQ(drawn.at(1), full.at(2000));
    EXPECT_EQ(drawn.last(), full.at(2200));
    // an edge between two points still gets the line across the plot
    const QList<QPointF> between = PlotReduction::line(full, 10.2, 10.3, 800);
    ASSERT_EQ(between.size(), 2);
    EXPECT_EQ(between.at(0), full.at(20));
    EXPECT_EQ(between.at(1), full.at(21));
}

TEST(PlotReduction, EdgeCases)
{
    EXPECT_TRUE(PlotReduction::line({}, 0, 1, 100).isEmpty());
    const QList<QPointF> one{QPointF(5, 1)};
    EXPECT_EQ(PlotReduction::line(one, 0, 10, 100), one);
    EXPECT_EQ(PlotReduction::line(one, 20, 30, 100), one); // the line to the left edge
    // many points on one x (a ramp's setpoint axis) and a NaN y
    QList<QPointF> same;
    for (int i = 0; i < 5000; ++i)
        same.append(QPointF(i / 1000, i % 1000 == 500 ? std::numeric_limits<double>::quiet_NaN() : i % 97));
    const QList<QPointF> drawn = PlotReduction::line(same, 0, 4, 2);
    EXPECT_LE(drawn.size(), 2 * 5);
    bool top = false;
    for (const QPointF &p : drawn)
        top = top || p.y() == 96;
    EXPECT_TRUE(top);
}

TEST(PlotReduction, MarkersOnePerCellInsideThePlot)
{
    const QList<QPointF> full = fullCurve();
    const QList<QPointF> drawn = PlotReduction::markers(full, 0, full.last().x(), 0, 150, 800, 200, 4);
    EXPECT_LE(drawn.size(), 201 * 51);
    EXPECT_GT(drawn.size(), 200);
    EXPECT_TRUE(drawn.contains(full.at(12345)));  // the spike has a cell of its own
    EXPECT_FALSE(drawn.contains(full.at(40000))); // below the plot
    // few markers: all of them
    const QList<QPointF> few = full.mid(0, 300);
    EXPECT_EQ(PlotReduction::markers(few, 0, 1e6, -1e3, 1e3, 800, 200, 4), few);
}

TEST(AxisScale, FitsTheDataWithASmallMarginOnRoundNumbers)
{
    struct Case
    {
        double lo, hi, min, max, tick;
    };
    const Case cases[] = {
        {0, 100, -5, 105, 20},           {-12.5, 112.5, -20, 120, 25}, {0.25, 0.3, 0.2475, 0.3025, 0.01},
        {20.1, 20.9, 20.05, 20.95, 0.2}, {5, 5, 4, 6, 0.5},            {-3e5, 2e5, -3.25e5, 2.25e5, 1e5},
    };
    for (const Case &c : cases) {
        const AxisScale s = AxisScale::fit(c.lo, c.hi);
        EXPECT_NEAR(s.min, c.min, 1e-9) << c.lo << " " << c.hi;
        EXPECT_NEAR(s.max, c.max, 1e-9) << c.lo << " " << c.hi;
        EXPECT_NEAR(s.tickInterval, c.tick, 1e-12) << c.lo << " " << c.hi;
        // at most a tenth of the plot is margin
        if (c.lo < c.hi)
            EXPECT_LE((c.lo - s.min) + (s.max - c.hi), 0.2 * (s.max - s.min) + 1e-9);
    }
    const AxisScale none = AxisScale::fit(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(none.min, 0);
    EXPECT_EQ(none.max, 1);
}
} // namespace
