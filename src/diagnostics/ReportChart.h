// SPDX-License-Identifier: GPL-2.0-or-later
// A printed graph: a copy of a screen chart (title, legend, axes with their captions, ranges and
// formats, then every series in order with its name, colour, visibility and points), drawn at
// the size of its place on the page rather than at the size of the screen. An axis caption too
// long for its axis on paper is printed smaller rather than cut short.
#pragma once

#include <QRectF>

#include <memory>

class QChart;
class QPainter;

class ReportChart
{
public:
    /// A new chart holding the same settings and series as `source`.
    static std::unique_ptr<QChart> copyOf(const QChart &source);
    /// Draws a copy of `source` into `target` (painter units); `pointScale` is painter units
    /// per typographic point, so fonts keep their size on paper.
    static void paint(const QChart &source, QPainter &painter, const QRectF &target, double pointScale);
};
