// SPDX-License-Identifier: GPL-2.0-or-later
// What a chart needs to draw of a long curve at its pixel size, so that the time to draw and to
// zoom does not grow with the points of the file.
//
// A line over the x range [xMin, xMax] drawn across `columns` pixel columns: the points inside
// the range, with the nearest point outside it on either side (the line runs on to the edge of
// the plot). When they are no more than kFullResolutionPerColumn per column, all of them;
// otherwise each column keeps the points of its smallest and largest y, in their order, so that
// no peak or dip is lost (the line between neighbouring columns joins their extremes, which on
// the screen is the same pixel column or the next).
//
// Markers: the markers inside the plot (x and y in range), at most one per cell of `cell` pixels
// (the first in order of x); all of them when they are no more than kFullResolutionMarkers.
//
// The points are in ascending order of x; points whose x is no finite number are not drawn.
#pragma once

#include <QList>
#include <QPointF>

class PlotReduction
{
public:
    static constexpr int kFullResolutionPerColumn = 2;
    static constexpr int kFullResolutionMarkers = 1000;

    static QList<QPointF> line(const QList<QPointF> &sorted, double xMin, double xMax, int columns);
    static QList<QPointF> markers(const QList<QPointF> &sorted, double xMin, double xMax, double yMin, double yMax,
                                  int width, int height, int cell);
    /// The index range [first, last) of the points with xMin <= x <= xMax.
    static std::pair<qsizetype, qsizetype> inRange(const QList<QPointF> &sorted, double xMin, double xMax);
};
