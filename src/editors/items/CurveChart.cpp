// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/CurveChart.h"

#include "editors/core/CharacterizationCurve.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {
/// How close to a point (in pixels) a press must land to take it.
constexpr double kGrabRadius = 10;
} // namespace

CurveChart::CurveChart(QWidget *parent) : QChartView(parent), m_line(new QLineSeries), m_markers(new QScatterSeries)
{
    setObjectName(QStringLiteral("CurveChart"));
    setToolTip(QStringLiteral("Drag the points to customize the curve."));
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(320, 260);
    // Chart, series and axes pass to Qt parents through addSeries, addAxis and setChart; both axes
    // span the curve limits, so every allowed point stays in view.
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->addSeries(m_line);
    m_markers->setMarkerSize(9);
    chart->addSeries(m_markers);
    auto *x = new QValueAxis;
    x->setRange(CharacterizationCurve::kMinimum, CharacterizationCurve::kMaximum);
    x->setTitleText(QStringLiteral("Input (%)"));
    x->setLabelFormat(QStringLiteral("%d"));
    auto *y = new QValueAxis;
    y->setRange(CharacterizationCurve::kMinimum, CharacterizationCurve::kMaximum);
    y->setTitleText(QStringLiteral("Output (%)"));
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both series are attached to both axes so that mapToPosition and mapToValue, called with
    // m_markers, use these scales.
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(m_line), static_cast<QAbstractSeries *>(m_markers)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    setChart(chart);
}

void CurveChart::setPoints(const QList<QPointF> &points)
{
    // Setting points from outside redraws without emitting pointMoved.
    m_points = points;
    redraw();
}

void CurveChart::redraw()
{
    // The line and the markers always show the same point list.
    m_line->replace(m_points);
    m_markers->replace(m_points);
}

QPoint CurveChart::positionOf(int index) const
{
    if (index < 0 || index >= m_points.size())
        return {};
    // A value goes to a chart position, then to scene and widget coordinates; an index out of
    // range gives (0, 0).
    const QPointF scene = chart()->mapToPosition(m_points.at(index), m_markers);
    return mapFromScene(chart()->mapToScene(scene));
}

QPointF CurveChart::limited(int index, QPointF value) const
{
    double low = CharacterizationCurve::kMinimum;
    double high = CharacterizationCurve::kMaximum;
    // x is held between its neighbours' x so points cannot cross: with neighbours at 10 and 20, a
    // drag to x 25 stops at 20. The end points are bounded only by -10 and 110, and y is only
    // clamped.
    if (index > 0)
        low = std::max(low, m_points.at(index - 1).x());
    if (index + 1 < m_points.size())
        high = std::min(high, m_points.at(index + 1).x());
    return {std::clamp(value.x(), low, high), CharacterizationCurve::clamp(value.y())};
}

void CurveChart::mousePressEvent(QMouseEvent *event)
{
    m_dragged = -1;
    // Because the test is "<=" against a shrinking best, the nearest point within 10 pixels wins,
    // and on a tie the later index wins.
    double best = kGrabRadius;
    for (int i = 0; i < m_points.size(); ++i) {
        const double d = QLineF(positionOf(i), event->position()).length();
        if (d <= best) {
            best = d;
            m_dragged = i;
        }
    }
    // A press that lands near no point goes to the chart view's normal handling.
    if (m_dragged < 0)
        QChartView::mousePressEvent(event);
}

void CurveChart::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragged < 0) {
        QChartView::mouseMoveEvent(event);
        return;
    }
    // This reverses positionOf: widget position to scene, then to a chart value on the markers'
    // axes.
    const QPointF scene = mapToScene(event->position().toPoint());
    const QPointF value = chart()->mapToValue(chart()->mapFromScene(scene), m_markers);
    m_points[m_dragged] = limited(m_dragged, value);
    redraw();
}

void CurveChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragged < 0) {
        QChartView::mouseReleaseEvent(event);
        return;
    }
    // The release position is applied through mouseMoveEvent before the index is cleared, and
    // pointMoved fires once per drag with the final limited point, not on every move.
    mouseMoveEvent(event);
    const int index = m_dragged;
    m_dragged = -1;
    emit pointMoved(index, m_points.at(index));
}
