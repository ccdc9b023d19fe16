// SPDX-License-Identifier: GPL-2.0-or-later
// The characterization curve of "Nemorak 3": 21 points (input x, output y, both in percent)
// that map the position command to the position the positioner drives to. Every coordinate lies
// within -10 ... 110.
//
// CSV file: a header line "x,y", then one line "x,y" per point in order, "." as the decimal
// point whatever the workstation's locale. A file that does not hold exactly 21 points within
// the limits is refused whole.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace CharacterizationCurve {
constexpr int kPoints = 21;
constexpr double kMinimum = -10;
constexpr double kMaximum = 110;
constexpr double kMinimumRangeability = 30;
constexpr double kMaximumRangeability = 300;

/// The linear curve: point i is (5i, 5i).
QList<QPointF> linear();
/// The equal-percentage curve of rangeability R: x_i = 5i, y_i = 100 (R^(x_i/100 - 1) - 1/R).
QList<QPointF> withRangeability(double r);
/// Whether a coordinate lies within the limits.
bool inRange(double v);
/// A coordinate kept within the limits.
double clamp(double v);

/// The CSV text of a curve.
QString toCsv(const QList<QPointF> &points);
/// Reads a CSV text; false with the reason in `error` (nothing in `points` then).
bool fromCsv(const QString &text, QList<QPointF> &points, QString *error);
/// Writes the CSV file (atomically) / reads it; false with the reason.
bool exportFile(const QString &path, const QList<QPointF> &points, QString *error);
bool importFile(const QString &path, QList<QPointF> &points, QString *error);
} // namespace CharacterizationCurve
