// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/AnalysisChartView.h"

#include "diagnostics/core/AnalysisSeries.h"

#include <QChart>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace {
constexpr double kWheelZoom = 1.25;
constexpr qreal kMarkerSize = 7.0;

struct Range
{
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    void take(double v)
    {
        if (!std::isfinite(v))
            return;
        min = std::min(min, v);
        max = std::max(max, v);
    }
    void applyTo(QValueAxis *axis) const
    {
        if (!axis)
            return;
        double lo = min, hi = max;
        if (!(lo <= hi)) {
            lo = 0;
            hi = 1;
        } else if (lo == hi) {
            lo -= 1;
            hi += 1;
        } else {
            const double pad = (hi - lo) * 0.05;
            lo -= pad;
            hi += pad;
        }
        axis->setRange(lo, hi);
        axis->applyNiceNumbers();
    }
};
} // namespace

AnalysisChartView::AnalysisChartView(const QString &title, QWidget *parent)
    : QChartView(new QChart, parent)
{
    setObjectName(title);
    chart()->setTitle(title);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // the right button pans; a right click without a drag opens the menu (on release)
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_vLine = new QGraphicsLineItem(chart());
    m_hLine = new QGraphicsLineItem(chart());
    m_label = new QGraphicsSimpleTextItem(chart());
    const QPen pen(QColor(90, 90, 90), 0, Qt::DashLine);
    m_vLine->setPen(pen);
    m_hLine->setPen(pen);
    m_vLine->setZValue(20);
    m_hLine->setZValue(20);
    m_label->setZValue(21);
    hideCrosshair();
}

void AnalysisChartView::setAxes(const QString &bottomCaption, const QString &leftCaption, const QString &rightCaption)
{
    if (!m_bottom && !m_time) {
        m_bottom = new QValueAxis(this);
        m_bottom->setObjectName(QStringLiteral("BottomAxis"));
        chart()->addAxis(m_bottom, Qt::AlignBottom);
    }
    if (m_bottom)
        m_bottom->setTitleText(bottomCaption);
    addLeftRight(leftCaption, rightCaption);
}

void AnalysisChartView::setTimeAxes(const QString &bottomCaption, const QString &format, const QString &leftCaption,
                                    const QString &rightCaption)
{
    if (!m_bottom && !m_time) {
        m_time = new QDateTimeAxis(this);
        m_time->setObjectName(QStringLiteral("BottomAxis"));
        m_time->setTickCount(4); // date and time labels are wide
        chart()->addAxis(m_time, Qt::AlignBottom);
    }
    if (m_time) {
        m_time->setTitleText(bottomCaption);
        m_time->setFormat(format);
        m_timeFormat = format;
    }
    addLeftRight(leftCaption, rightCaption);
}

void AnalysisChartView::addLeftRight(const QString &leftCaption, const QString &rightCaption)
{
    if (!m_left) {
        m_left = new QValueAxis(this);
        m_left->setObjectName(QStringLiteral("LeftAxis"));
        chart()->addAxis(m_left, Qt::AlignLeft);
    }
    m_left->setTitleText(leftCaption);
    if (!rightCaption.isEmpty() && !m_right) {
        m_right = new QValueAxis(this);
        m_right->setObjectName(QStringLiteral("RightAxis"));
        chart()->addAxis(m_right, Qt::AlignRight);
    }
    if (m_right)
        m_right->setTitleText(rightCaption);
}

QAbstractAxis *AnalysisChartView::xAxis() const
{
    if (m_bottom)
        return m_bottom;
    return m_time;
}

bool AnalysisChartView::xRange(double &min, double &max) const
{
    if (m_bottom) {
        min = m_bottom->min();
        max = m_bottom->max();
    } else if (m_time) {
        min = static_cast<double>(m_time->min().toMSecsSinceEpoch());
        max = static_cast<double>(m_time->max().toMSecsSinceEpoch());
    } else {
        return false;
    }
    return max > min;
}

void AnalysisChartView::attach(QAbstractSeries *series, bool rightAxis)
{
    chart()->addSeries(series);
    if (QAbstractAxis *x = xAxis())
        series->attachAxis(x);
    QValueAxis *y = rightAxis && m_right ? m_right : m_left;
    if (y)
        series->attachAxis(y);
}

QLineSeries *AnalysisChartView::addCurve(const QString &name, bool rightAxis, bool visible)
{
    auto *line = new QLineSeries(this);
    line->setName(name);
    line->setObjectName(name);
    attach(line, rightAxis);
    auto *markers = new QScatterSeries(this);
    markers->setObjectName(name + QStringLiteral("Markers"));
    markers->setMarkerSize(kMarkerSize);
    markers->setColor(line->color());
    markers->setBorderColor(line->color());
    attach(markers, rightAxis);
    for (QLegendMarker *m : chart()->legend()->markers(markers))
        m->setVisible(false);
    m_curves.append(line);
    m_markers.insert(line, markers);
    connectLegend(line);
    line->setVisible(visible);
    markers->setVisible(visible);
    for (QLegendMarker *m : chart()->legend()->markers(markers))
        m->setVisible(false);
    return line;
}

void AnalysisChartView::connectLegend(QLineSeries *curve)
{
    for (QLegendMarker *marker : chart()->legend()->markers(curve)) {
        connect(marker, &QLegendMarker::clicked, this, [this, curve, marker] {
            const bool show = !curve->isVisible();
            curve->setVisible(show);
            if (QScatterSeries *m = m_markers.value(curve)) {
                m->setVisible(show);
                for (QLegendMarker *lm : chart()->legend()->markers(m))
                    lm->setVisible(false);
            }
            // the entry stays in the legend, dimmed, so that a second click shows the curve again
            marker->setVisible(true);
            QColor c = marker->labelBrush().color();
            c.setAlphaF(show ? 1.0 : 0.4);
            marker->setLabelBrush(c);
        });
    }
}

QLineSeries *AnalysisChartView::curve(const QString &name) const
{
    for (QLineSeries *c : m_curves)
        if (c->name() == name)
            return c;
    return nullptr;
}

QScatterSeries *AnalysisChartView::markersOf(const QLineSeries *curve) const { return m_markers.value(curve); }

void AnalysisChartView::setCurveData(const QString &name, const AnalysisSeries &data)
{
    QLineSeries *c = curve(name);
    if (!c)
        return;
    c->replace(data.points());
    if (QScatterSeries *m = m_markers.value(c))
        m->replace(data.markers());
}

void AnalysisChartView::setCurveVisible(const QString &name, bool visible)
{
    QLineSeries *c = curve(name);
    if (!c)
        return;
    c->setVisible(visible);
    if (QScatterSeries *m = m_markers.value(c)) {
        m->setVisible(visible);
        for (QLegendMarker *lm : chart()->legend()->markers(m))
            lm->setVisible(false);
    }
}

void AnalysisChartView::fixLeftRange(double min, double max)
{
    m_leftFixed = true;
    m_leftMin = min;
    m_leftMax = max;
    if (m_left)
        m_left->setRange(min, max);
}

void AnalysisChartView::fixRightRange(double min, double max)
{
    m_rightFixed = true;
    m_rightMin = min;
    m_rightMax = max;
    if (m_right)
        m_right->setRange(min, max);
}

void AnalysisChartView::fitToData()
{
    chart()->zoomReset();
    Range x, left, right;
    for (QLineSeries *c : m_curves) {
        if (!c->isVisible())
            continue;
        const bool onRight = m_right && c->attachedAxes().contains(m_right);
        QList<QPointF> points = c->points();
        if (const QScatterSeries *m = m_markers.value(c))
            points += m->points();
        for (const QPointF &p : points) {
            x.take(p.x());
            (onRight ? right : left).take(p.y());
        }
    }
    if (m_time) {
        if (x.min <= x.max) {
            const double pad = x.min < x.max ? (x.max - x.min) * 0.02 : 1000.0;
            m_time->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x.min - pad)),
                             QDateTime::fromMSecsSinceEpoch(qint64(x.max + pad)));
        }
    } else {
        x.applyTo(m_bottom);
    }
    if (m_leftFixed && m_left)
        m_left->setRange(m_leftMin, m_leftMax);
    else
        left.applyTo(m_left);
    if (m_rightFixed && m_right)
        m_right->setRange(m_rightMin, m_rightMax);
    else
        right.applyTo(m_right);
}

QString AnalysisChartView::readout() const { return m_readout; }

void AnalysisChartView::hideCrosshair()
{
    m_vLine->hide();
    m_hLine->hide();
    m_label->hide();
    m_readout.clear();
}

void AnalysisChartView::updateCrosshair(const QPointF &viewPos)
{
    const QPointF scenePos = mapToScene(viewPos.toPoint());
    const QPointF chartPos = chart()->mapFromScene(scenePos);
    const QRectF plot = chart()->plotArea();
    if (!plot.contains(chartPos)) {
        hideCrosshair();
        return;
    }
    // nearest point of the visible curves, in screen distance; the axes map values to the plot
    // linearly, so each point is placed with two multiplications
    const QLineSeries *best = nullptr;
    QPointF bestValue, bestPos;
    double bestDistance = std::numeric_limits<double>::infinity();
    double xMin = 0, xMax = 0;
    if (!xRange(xMin, xMax)) {
        hideCrosshair();
        return;
    }
    const double sx = plot.width() / (xMax - xMin);
    for (QLineSeries *c : m_curves) {
        if (!c->isVisible())
            continue;
        const QValueAxis *y = m_right && c->attachedAxes().contains(m_right) ? m_right : m_left;
        if (!y || y->max() <= y->min())
            continue;
        const double sy = plot.height() / (y->max() - y->min());
        QList<QPointF> points = c->points();
        if (const QScatterSeries *m = m_markers.value(c))
            points += m->points();
        for (const QPointF &p : points) {
            const QPointF pos(plot.left() + (p.x() - xMin) * sx, plot.bottom() - (p.y() - y->min()) * sy);
            const double d = std::hypot(pos.x() - chartPos.x(), pos.y() - chartPos.y());
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
                bestValue = p;
                bestPos = pos;
            }
        }
    }
    if (!best) {
        hideCrosshair();
        return;
    }
    m_vLine->setLine(bestPos.x(), plot.top(), bestPos.x(), plot.bottom());
    m_hLine->setLine(plot.left(), bestPos.y(), plot.right(), bestPos.y());
    const QString xText = m_time ? QDateTime::fromMSecsSinceEpoch(qint64(bestValue.x())).toString(m_timeFormat)
                                 : QLocale().toString(bestValue.x(), 'g', 6);
    m_readout = QStringLiteral("%1: %2, %3").arg(best->name(), xText, QLocale().toString(bestValue.y(), 'g', 6));
    m_label->setText(m_readout);
    QPointF labelPos = bestPos + QPointF(8, -20);
    const QRectF box = m_label->boundingRect();
    if (labelPos.x() + box.width() > plot.right())
        labelPos.setX(bestPos.x() - box.width() - 8);
    if (labelPos.y() < plot.top())
        labelPos.setY(bestPos.y() + 8);
    m_label->setPos(labelPos);
    m_vLine->show();
    m_hLine->show();
    m_label->show();
}

void AnalysisChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

void AnalysisChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_panFrom = event->position().toPoint();
        m_panMoved = false;
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void AnalysisChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panning) {
        const QPoint now = event->position().toPoint();
        const QPoint delta = now - m_panFrom;
        if (!delta.isNull()) {
            chart()->scroll(-delta.x(), delta.y());
            m_panFrom = now;
            m_panMoved = true;
        }
        event->accept();
    } else {
        QChartView::mouseMoveEvent(event);
    }
    updateCrosshair(event->position());
}

void AnalysisChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panning && (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton)) {
        m_panning = false;
        event->accept();
        if (!m_panMoved && event->button() == Qt::RightButton) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, event->position().toPoint(),
                                   event->globalPosition().toPoint());
            contextMenuEvent(&menu);
        }
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void AnalysisChartView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->ignore();
        return;
    }
    const double factor = std::pow(kWheelZoom, steps);
    const QRectF plot = chart()->plotArea();
    const QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    QRectF zoomed(0, 0, plot.width() / factor, plot.height() / factor);
    const QPointF centre = plot.contains(at) ? at : plot.center();
    // keep the point under the pointer where it is
    zoomed.moveLeft(centre.x() - (centre.x() - plot.left()) / factor);
    zoomed.moveTop(centre.y() - (centre.y() - plot.top()) / factor);
    chart()->zoomIn(zoomed);
    event->accept();
}

void AnalysisChartView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home) {
        chart()->zoomReset();
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

void AnalysisChartView::leaveEvent(QEvent *event)
{
    hideCrosshair();
    QChartView::leaveEvent(event);
}

void AnalysisChartView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Reset zoom"), this, [this] { chart()->zoomReset(); });
    menu.exec(event->globalPos());
}
