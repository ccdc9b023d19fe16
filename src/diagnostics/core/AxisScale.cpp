// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/AxisScale.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr int kTickIntervals = 5;
constexpr int kEdgeSteps = 20;
} // namespace

double AxisScale::roundStep(double span, int intervals)
{
    if (!(span > 0) || !std::isfinite(span) || intervals < 1)
        return 1;
    const double raw = span / intervals;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // a relative tolerance: 100 / 5 is a step of 20, not of 50 for rounding noise
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    }
    return 10 * power;
}

AxisScale AxisScale::fit(double lo, double hi)
{
    AxisScale s;
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) {
        s.min = 0;
        s.max = 1;
        s.tickInterval = roundStep(1, kTickIntervals);
        return s;
    }
    if (lo == hi) {
        s.min = lo - 1;
        s.max = hi + 1;
        s.tickInterval = roundStep(2, kTickIntervals);
        return s;
    }
    const double span = hi - lo;
    const double edge = roundStep(span, kEdgeSteps);
    const double pad = span * kMargin;
    s.min = std::floor((lo - pad) / edge) * edge;
    s.max = std::ceil((hi + pad) / edge) * edge;
    s.tickInterval = roundStep(span, kTickIntervals);
    return s;
}
