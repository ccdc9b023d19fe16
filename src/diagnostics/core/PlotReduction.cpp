// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/PlotReduction.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Two binary searches over the ascending x: the first index with x >= xMin, then, starting from
// there, the first index with x > xMax. For example, x values {1, 2, 3, 4} with xMin 2 and xMax 3
// give [1, 3).
std::pair<qsizetype, qsizetype> PlotReduction::inRange(const QList<QPointF> &sorted, double xMin, double xMax)
{
    // points with a NaN x sort last; they count as beyond any range
    const auto first = std::partition_point(sorted.cbegin(), sorted.cend(),
                                            [xMin](const QPointF &p) { return p.x() < xMin; });
    const auto last = std::partition_point(first, sorted.cend(),
                                           [xMax](const QPointF &p) { return p.x() <= xMax; });
    return {first - sorted.cbegin(), last - sorted.cbegin()};
}

QList<QPointF> PlotReduction::line(const QList<QPointF> &sorted, double xMin, double xMax, int columns)
{
    QList<QPointF> out;
    // Written as !(xMax >= xMin) so that a NaN bound also returns an empty result, as an inverted
    // range does.
    if (sorted.isEmpty() || !(xMax >= xMin))
        return out;
    auto [first, last] = inRange(sorted, xMin, xMax);
    // one point beyond each edge keeps the line running to the edge of the plot
    if (first > 0 && std::isfinite(sorted.at(first - 1).x()))
        --first;
    if (last < sorted.size() && std::isfinite(sorted.at(last).x()))
        ++last;
    const qsizetype count = last - first;
    columns = std::max(1, columns);
    // Also taken when xMax == xMin, where the column scale below would divide by zero. With 400
    // columns, 800 points are all kept, while 801 are reduced.
    if (count <= qsizetype(kFullResolutionPerColumn) * columns || xMax <= xMin) {
        out.reserve(count);
        for (qsizetype i = first; i < last; ++i)
            out.append(sorted.at(i));
        return out;
    }
    // At most two points per column, over the columns plus the two buckets beyond the edges (-1
    // and `columns`).
    out.reserve(qsizetype(2) * (columns + 2));
    // Columns per unit of x. For example, xMin 0, xMax 10 and 5 columns give 0.5, so x = 3 falls
    // in column 1, and x = 10 gives 5, the bucket `columns`, which it shares with the point beyond
    // the right edge.
    const double scale = columns / (xMax - xMin);
    auto columnOf = [&](double x) {
        const double c = std::floor((x - xMin) * scale);
        return c < 0 ? -1 : c >= columns ? columns : static_cast<int>(c); // -1, columns: beyond the edges
    };
    qsizetype i = first;
    // Because x ascends, the points of one column form a single run. Each pass of this loop
    // consumes one run.
    while (i < last) {
        const int column = columnOf(sorted.at(i).x());
        const qsizetype begin = i;
        qsizetype low = -1, high = -1;
        for (; i < last && columnOf(sorted.at(i).x()) == column; ++i) {
            const double y = sorted.at(i).y();
            if (std::isnan(y))
                continue;
            // Strict comparisons keep the earliest index among equal y values. The NaN y values
            // were skipped just above.
            if (low < 0 || y < sorted.at(low).y())
                low = i;
            if (high < 0 || y > sorted.at(high).y())
                high = i;
        }
        if (low < 0) // only NaN: the column's first point keeps its place
            low = high = begin;
        // The lower index goes out first, so the output stays in ascending x. When low and high
        // are the same point, only one point is written.
        out.append(sorted.at(std::min(low, high)));
        if (low != high)
            out.append(sorted.at(std::max(low, high)));
    }
    return out;
}

QList<QPointF> PlotReduction::markers(const QList<QPointF> &sorted, double xMin, double xMax, double yMin,
                                      double yMax, int width, int height, int cell)
{
    QList<QPointF> out;
    // The same NaN-catching guards as in line(), for both axes.
    if (sorted.isEmpty() || !(xMax >= xMin) || !(yMax >= yMin))
        return out;
    const auto [first, last] = inRange(sorted, xMin, xMax);
    auto inPlot = [&](const QPointF &p) { return p.y() >= yMin && p.y() <= yMax; };
    // A zero-width x or y range takes this branch, which avoids the division by zero in sx or sy.
    if (last - first <= kFullResolutionMarkers || xMax <= xMin || yMax <= yMin) {
        for (qsizetype i = first; i < last; ++i)
            if (inPlot(sorted.at(i)))
                out.append(sorted.at(i));
        return out;
    }
    cell = std::max(1, cell);
    // One more cell than whole cells fit. For example, width 800 with cell 8 gives 101 columns.
    const int columns = std::max(1, width / cell + 1);
    const int rows = std::max(1, height / cell + 1);
    std::vector<bool> taken(static_cast<size_t>(columns) * static_cast<size_t>(rows), false);
    // Maps [xMin, xMax] onto 0..columns-1, so x = xMax lands in the last column and the index
    // stays inside `taken`. The truncating casts are valid because inRange and inPlot guarantee x
    // >= xMin and y >= yMin. For example, 101 columns over 0..100 give sx 1, and x = 37.9 gives c
    // = 37.
    const double sx = (columns - 1) / (xMax - xMin);
    const double sy = (rows - 1) / (yMax - yMin);
    for (qsizetype i = first; i < last; ++i) {
        const QPointF &p = sorted.at(i);
        if (!inPlot(p))
            continue;
        const auto c = static_cast<size_t>((p.x() - xMin) * sx);
        const auto r = static_cast<size_t>((p.y() - yMin) * sy);
        const size_t index = r * static_cast<size_t>(columns) + c;
        // The first point met in a cell claims it. Since the scan ascends in x, this is the cell's
        // lowest-x point.
        if (taken[index])
            continue;
        taken[index] = true;
        out.append(p);
    }
    return out;
}
