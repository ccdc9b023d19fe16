// SPDX-License-Identifier: GPL-2.0-or-later
// One curve of an analysis graph: its points kept in ascending order of x (a point whose x
// equals existing ones goes after them), and the points that carry a marker. The analyses index
// into the ordered list, so the order is part of the result, not only of the drawing.
// Points are appended and put in order (a stable sort) when next read, which gives the same
// list as inserting each in turn, without moving the list on every point of a falling ramp.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class AnalysisSeries
{
public:
    AnalysisSeries() = default;
    explicit AnalysisSeries(const QString &name) : m_name(name) {}

    const QString &name() const { return m_name; }
    /// Inserts (x, y) in order of x; `marker` also puts a marker on it.
    void add(double x, double y, bool marker = false);
    void addMarker(const QPointF &point) { m_markers.append(point); }

    const QList<QPointF> &points() const;
    const QList<QPointF> &markers() const { return m_markers; }
    int size() const { return static_cast<int>(m_points.size()); }
    bool isEmpty() const { return m_points.isEmpty(); }
    const QPointF &at(int index) const { return points().at(index); }
    void clear();
    /// Room for `count` more points (or markers), so a long file's curve is not moved as it grows.
    void reserve(int count, bool markers = false);

    /// True for the n-th, 2n-th ... sample when samples are counted from 1 (n > 0).
    static bool markedFromOne(int sample, int n) { return n > 0 && sample % n == 0; }
    /// True for index 0, n, 2n ... when indexes are counted from 0 (n > 0).
    static bool markedFromZero(int index, int n) { return n > 0 && index % n == 0; }

private:
    QString m_name;
    mutable QList<QPointF> m_points;
    mutable bool m_sorted = true;
    QList<QPointF> m_markers;
};
