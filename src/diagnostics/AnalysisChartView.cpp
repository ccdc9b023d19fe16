// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/AnalysisChartView.h"

#include "diagnostics/core/AnalysisSeries.h"
#include "diagnostics/core/AxisScale.h"
#include "diagnostics/core/PlotReduction.h"

#include <QCategoryAxis>
#include <QChart>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetricsF>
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

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
constexpr double kWheelZoom = 1.25;
constexpr qreal kMarkerSize = 7.0;
constexpr int kMarkerCell = 6;      ///< px: a marker in the cell of a drawn one is covered by it
constexpr int kCompanionCell = 32;  ///< px: the markers that tell a line apart need no more
constexpr int kMaxMarkers = 1500;   ///< per curve: where more would fill the plot, larger cells
constexpr int kMinColumns = 100;    ///< before the view has its size
constexpr int kMinRows = 100;
constexpr int kMinLaidOutRows = 20; ///< a plot at least this high has been laid out
constexpr int kTimeLabels = 4;
constexpr int kTickIntervals = 5;
constexpr double kTimePad = 0.02;
constexpr qreal kTitleRoom = 0.9;      ///< of the plot's height, for a vertical axis title
constexpr qreal kSmallestTitle = 0.5;  ///< of the title font's own size
const char *const kBaseTitleSize = "baseTitleSize";

// Distinct colours, in the order curves are added to a chart.
const QColor kPalette[] = {
    QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44),  QColor(255, 127, 14),
    QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(23, 190, 207),
    QColor(127, 127, 127), QColor(188, 189, 34), QColor(57, 59, 121),  QColor(132, 60, 57),
};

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
};

QList<QPointF> finiteX(const QList<QPointF> &points)
{
    // the usual case shares the list (no copy of a full file's points)
    if (std::all_of(points.cbegin(), points.cend(), [](const QPointF &p) { return std::isfinite(p.x()); }))
        return points;
    QList<QPointF> out;
    out.reserve(points.size());
    for (const QPointF &p : points)
        if (std::isfinite(p.x()))
            out.append(p);
    return out;
}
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
    // after the layout has settled: a lower plot writes its vertical axis titles smaller
    connect(chart(), &QChart::plotAreaChanged, this, &AnalysisChartView::plotAreaChanged, Qt::QueuedConnection);
}

void AnalysisChartView::fitAxisTitles()
{
    const qreal room = chart()->plotArea().height() * kTitleRoom;
    if (room <= 0)
        return;
    for (QValueAxis *axis : {m_left, m_right}) {
        if (!axis || axis->titleText().isEmpty())
            continue;
        QFont font = axis->titleFont();
        const bool points = font.pointSizeF() > 0;
        if (!axis->property(kBaseTitleSize).isValid())
            axis->setProperty(kBaseTitleSize, points ? font.pointSizeF() : qreal(font.pixelSize()));
        const qreal base = axis->property(kBaseTitleSize).toReal();
        if (points)
            font.setPointSizeF(base);
        else
            font.setPixelSize(int(base));
        const qreal width = QFontMetricsF(font).horizontalAdvance(axis->titleText());
        const qreal scale = width > room ? std::max(kSmallestTitle, room / width) : 1.0;
        if (points)
            font.setPointSizeF(base * scale);
        else
            font.setPixelSize(std::max(1, int(base * scale)));
        if (font != axis->titleFont())
            axis->setTitleFont(font);
    }
}

void AnalysisChartView::setAxes(const QString &bottomCaption, const QString &leftCaption, const QString &rightCaption)
{
    if (!m_bottom && !m_time) {
        m_bottom = new QValueAxis(this);
        m_bottom->setObjectName(QStringLiteral("BottomAxis"));
        m_bottom->setTickType(QValueAxis::TicksDynamic);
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
        m_time = new QCategoryAxis(this);
        m_time->setObjectName(QStringLiteral("BottomAxis"));
        m_time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        chart()->addAxis(m_time, Qt::AlignBottom);
    }
    if (m_time) {
        m_time->setTitleText(bottomCaption);
        m_timeFormat = format;
        updateTicks();
    }
    addLeftRight(leftCaption, rightCaption);
}

void AnalysisChartView::setTimeFormat(const QString &format)
{
    m_timeFormat = format;
    updateTicks();
}

void AnalysisChartView::addLeftRight(const QString &leftCaption, const QString &rightCaption)
{
    if (!m_left) {
        m_left = new QValueAxis(this);
        m_left->setObjectName(QStringLiteral("LeftAxis"));
        m_left->setTickType(QValueAxis::TicksDynamic);
        chart()->addAxis(m_left, Qt::AlignLeft);
    }
    m_left->setTitleText(leftCaption);
    if (!rightCaption.isEmpty() && !m_right) {
        m_right = new QValueAxis(this);
        m_right->setObjectName(QStringLiteral("RightAxis"));
        m_right->setTickType(QValueAxis::TicksDynamic);
        chart()->addAxis(m_right, Qt::AlignRight);
    }
    if (m_right)
        m_right->setTitleText(rightCaption);
}

QValueAxis *AnalysisChartView::xAxis() const
{
    if (m_bottom)
        return m_bottom;
    return m_time;
}

QValueAxis *AnalysisChartView::yAxisOf(const QLineSeries *curve) const
{
    return m_right && const_cast<QLineSeries *>(curve)->attachedAxes().contains(m_right) ? m_right : m_left;
}

bool AnalysisChartView::xRange(double &min, double &max) const
{
    const QValueAxis *x = xAxis();
    if (!x)
        return false;
    min = x->min();
    max = x->max();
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
    const QColor colour = kPalette[static_cast<size_t>(m_curves.size()) % std::size(kPalette)];
    auto *line = new QLineSeries(this);
    line->setName(name);
    line->setObjectName(name);
    // one pixel wide: the painter draws such lines on its fast path, wider ones are stroked
    QPen pen(colour, 1);
    if (name.endsWith(QLatin1String("_2")))
        pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    attach(line, rightAxis);
    auto *markers = new QScatterSeries(this);
    markers->setObjectName(name + QStringLiteral("Markers"));
    markers->setMarkerSize(kMarkerSize);
    markers->setColor(colour);
    markers->setBorderColor(colour);
    // filled without an outline: an outlined marker is stroked, which costs many times the fill
    markers->setPen(Qt::NoPen);
    attach(markers, rightAxis);
    m_curves.append(line);
    m_markers.insert(line, markers);
    m_data.insert(line, Data());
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
    Data &d = m_data[c];
    d.points = finiteX(data.points());
    d.markers = finiteX(data.markers());
    const auto byX = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
    if (!std::is_sorted(d.markers.cbegin(), d.markers.cend(), byX))
        std::stable_sort(d.markers.begin(), d.markers.end(), byX);
    refreshCurve(c);
}

QList<QPointF> AnalysisChartView::curvePoints(const QString &name) const
{
    const QLineSeries *c = curve(name);
    return c ? m_data.value(c).points : QList<QPointF>();
}

QList<QPointF> AnalysisChartView::curveMarkers(const QString &name) const
{
    const QLineSeries *c = curve(name);
    return c ? m_data.value(c).markers : QList<QPointF>();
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
    Range x, left, right;
    for (QLineSeries *c : std::as_const(m_curves)) {
        if (!c->isVisible())
            continue;
        const bool onRight = yAxisOf(c) == m_right && m_right;
        const Data &d = m_data[c];
        for (const QList<QPointF> *list : {&d.points, &d.markers}) {
            if (list->isEmpty())
                continue;
            // in order of x: the ends give the x range
            x.take(list->constFirst().x());
            x.take(list->constLast().x());
            Range &y = onRight ? right : left;
            for (const QPointF &p : *list)
                y.take(p.y());
        }
    }
    View v;
    if (m_time) {
        if (x.min <= x.max) {
            const double pad = x.min < x.max ? (x.max - x.min) * kTimePad : 1000.0;
            v.x0 = x.min - pad;
            v.x1 = x.max + pad;
        }
    } else {
        const AxisScale s = AxisScale::fit(x.min, x.max);
        v.x0 = s.min;
        v.x1 = s.max;
    }
    const AxisScale l = AxisScale::fit(left.min, left.max);
    v.l0 = m_leftFixed ? m_leftMin : l.min;
    v.l1 = m_leftFixed ? m_leftMax : l.max;
    const AxisScale r = AxisScale::fit(right.min, right.max);
    v.r0 = m_rightFixed ? m_rightMin : r.min;
    v.r1 = m_rightFixed ? m_rightMax : r.max;
    m_home = v;
    m_hasHome = true;
    applyView(v);
}

void AnalysisChartView::resetView()
{
    if (m_hasHome)
        applyView(m_home);
}

void AnalysisChartView::clearLines()
{
    for (QLineSeries *c : std::as_const(m_curves))
        c->clear();
}

void AnalysisChartView::applyView(const View &v)
{
    clearLines();
    // the tick interval first: a wide range with the interval of a narrow one would lay out
    // thousands of tick labels for a moment
    auto set = [](QValueAxis *axis, double min, double max) {
        if (!axis)
            return;
        if (axis->tickType() == QValueAxis::TicksDynamic && max > min)
            axis->setTickInterval(AxisScale::roundStep(max - min, kTickIntervals));
        axis->setRange(min, max);
    };
    set(m_bottom, v.x0, v.x1);
    if (m_time)
        m_time->setRange(v.x0, v.x1);
    set(m_left, v.l0, v.l1);
    set(m_right, v.r0, v.r1);
    refresh();
}

void AnalysisChartView::updateTicks()
{
    for (QValueAxis *axis : {m_bottom, m_left, m_right}) {
        if (!axis || !(axis->max() > axis->min()))
            continue;
        axis->setTickAnchor(0);
        axis->setTickInterval(AxisScale::roundStep(axis->max() - axis->min(), kTickIntervals));
    }
    if (!m_time)
        return;
    const double min = m_time->min();
    const double max = m_time->max();
    for (const QString &label : m_time->categoriesLabels())
        m_time->remove(label);
    // labels at the middle of each quarter: a date-and-time label is wide and stays inside
    const double step = (max - min) / kTimeLabels;
    m_time->setStartValue(min);
    for (int i = 0; i < kTimeLabels && step > 0; ++i) {
        const double at = min + (i + 0.5) * step;
        m_time->append(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(at)), Qt::UTC).toString(m_timeFormat), at);
    }
}

void AnalysisChartView::refresh()
{
    measure();
    for (QLineSeries *c : std::as_const(m_curves))
        refreshCurve(c);
    updateTicks();
}

void AnalysisChartView::measure()
{
    // the plot's own pixels once the chart is laid out; before that the whole view's
    const QRectF plot = chart()->plotArea();
    const bool laidOut = plot.width() >= kMinColumns && plot.height() >= kMinLaidOutRows;
    m_columns = laidOut ? int(std::ceil(plot.width())) : std::max(kMinColumns, viewport()->width());
    m_rows = laidOut ? int(std::ceil(plot.height())) : std::max(kMinRows, viewport()->height());
}

void AnalysisChartView::plotAreaChanged(const QRectF &plot)
{
    fitAxisTitles();
    // a wider or higher plot than the reduction was made for needs more of the points
    if (m_columns > 0 && (plot.width() > m_columns + 0.5 || plot.height() > m_rows + 0.5))
        refresh();
}

void AnalysisChartView::refreshCurve(QLineSeries *c)
{
    if (m_columns <= 0)
        measure();
    const Data &d = m_data[c];
    double x0 = 0, x1 = 0;
    const QValueAxis *y = yAxisOf(c);
    if (!xRange(x0, x1) || !y) {
        // no view yet (fitToData sets it): nothing to draw, rather than every point
        c->clear();
        if (QScatterSeries *m = m_markers.value(c))
            m->clear();
        return;
    }
    c->replace(PlotReduction::line(d.points, x0, x1, m_columns));
    if (QScatterSeries *m = m_markers.value(c)) {
        // a cloud of points that covers the plot is drawn with markers on a coarser grid
        int cell = d.points.isEmpty() ? kMarkerCell : kCompanionCell;
        QList<QPointF> drawn = PlotReduction::markers(d.markers, x0, x1, y->min(), y->max(), m_columns, m_rows, cell);
        while (drawn.size() > kMaxMarkers && cell < m_columns) {
            cell *= 2;
            drawn = PlotReduction::markers(d.markers, x0, x1, y->min(), y->max(), m_columns, m_rows, cell);
        }
        m->replace(drawn);
    }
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
    // nearest drawn point of the visible curves, in screen distance; the axes map values to the
    // plot linearly, so each point is placed with two multiplications
    const QLineSeries *best = nullptr;
    QPointF bestValue, bestPos;
    double bestDistance = std::numeric_limits<double>::infinity();
    double xMin = 0, xMax = 0;
    if (!xRange(xMin, xMax)) {
        hideCrosshair();
        return;
    }
    const double sx = plot.width() / (xMax - xMin);
    for (QLineSeries *c : std::as_const(m_curves)) {
        if (!c->isVisible())
            continue;
        const QValueAxis *y = yAxisOf(c);
        if (!y || y->max() <= y->min())
            continue;
        const double sy = plot.height() / (y->max() - y->min());
        for (const QXYSeries *s : {static_cast<const QXYSeries *>(c), static_cast<const QXYSeries *>(m_markers.value(c))}) {
            if (!s)
                continue;
            const QList<QPointF> points = s->points();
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
    }
    if (!best) {
        hideCrosshair();
        return;
    }
    m_vLine->setLine(bestPos.x(), plot.top(), bestPos.x(), plot.bottom());
    m_hLine->setLine(plot.left(), bestPos.y(), plot.right(), bestPos.y());
    const QString xText = m_time ? QDateTime::fromMSecsSinceEpoch(qint64(bestValue.x()), Qt::UTC).toString(m_timeFormat)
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
            clearLines();
            chart()->scroll(-delta.x(), delta.y());
            refresh();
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
    double before0 = 0, before1 = 0;
    xRange(before0, before1);
    const double left0 = m_left ? m_left->min() : 0;
    const double left1 = m_left ? m_left->max() : 0;
    QChartView::mouseReleaseEvent(event); // a dragged rectangle zooms
    double after0 = 0, after1 = 0;
    xRange(after0, after1);
    if (after0 != before0 || after1 != before1 || (m_left && (m_left->min() != left0 || m_left->max() != left1)))
        refresh();
}

void AnalysisChartView::wheelEvent(QWheelEvent *event)
{
    // the wheel alone scrolls whatever the chart is on; Ctrl + wheel zooms
    const int steps = event->angleDelta().y() / 120;
    if (!(event->modifiers() & Qt::ControlModifier) || steps == 0) {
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
    clearLines();
    chart()->zoomIn(zoomed);
    refresh();
    event->accept();
}

void AnalysisChartView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home) {
        resetView();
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
    menu.addAction(QStringLiteral("Reset zoom"), this, [this] { resetView(); });
    menu.exec(event->globalPos());
}

