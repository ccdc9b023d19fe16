// SPDX-License-Identifier: GPL-2.0-or-later
// The characterization curve drawn on a chart (input % across, output % up, both -10 ... 110),
// its points draggable with the mouse: a point follows the mouse within the limits, and across
// only as far as its neighbours, so the curve stays a function of its input. Releasing the
// mouse reports the moved point.
#pragma once

#include <QChartView>
#include <QList>
#include <QPointF>

class QLineSeries;
class QScatterSeries;

class CurveChart : public QChartView
{
    Q_OBJECT
public:
    explicit CurveChart(QWidget *parent = nullptr);

    void setPoints(const QList<QPointF> &points);
    const QList<QPointF> &points() const { return m_points; }
    /// The widget position of a point (for dragging it).
    QPoint positionOf(int index) const;

signals:
    /// The user dragged point `index` to `point`.
    void pointMoved(int index, QPointF point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void redraw();
    QPointF limited(int index, QPointF value) const;

    QLineSeries *m_line;
    QScatterSeries *m_markers;
    QList<QPointF> m_points;
    int m_dragged = -1;
};
