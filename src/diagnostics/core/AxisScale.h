// SPDX-License-Identifier: GPL-2.0-or-later
// The scale of a value axis of the analysis graphs: the data's range with a small margin
// (kMargin of the span on either side), widened to the next multiple of a round step (a twentieth
// of the span, rounded up to 1, 2, 2.5 or 5 times a power of ten), and ticks on round numbers
// (about five intervals, rounded the same way, anchored at 0). Data 0 to 100 shows as -5 to 105
// with ticks at 0, 20, ... 100. A single value v shows as v - 1 to v + 1; no data as 0 to 1.
#pragma once

class AxisScale
{
public:
    static constexpr double kMargin = 0.02;

    double min = 0;
    double max = 1;
    double tickInterval = 0.2;

    /// The scale of data from `lo` to `hi` (infinite or NaN bounds: no data).
    static AxisScale fit(double lo, double hi);
    /// 1, 2, 2.5 or 5 times a power of ten, the smallest at least span / intervals.
    static double roundStep(double span, int intervals);
};
