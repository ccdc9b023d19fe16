// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/RecorderChart.h"

#include "foundation/SafeSave.h"
#include "foundation/TextFile.h"

#include <QBuffer>
#include <QChart>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPen>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>

namespace {
// kVisible is the number of samples shown at first: the sample axis starts at 0..200.
constexpr double kVisible = 200;

// number gives messages 15 significant digits. Both helpers use the C locale, so the decimal point
// stays '.' and cannot clash with the CSV's comma.
QString number(double v) { return QLocale::c().toString(v, 'g', 15); }
// A sample as the file keeps it: the shortest text that reads back as the same number.
QString sampleText(double v) { return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest); }
} // namespace

RecorderChart::RecorderChart(const QList<Trace> &traces, const QString &leftTitle, const QString &rightTitle,
                             QWidget *parent)
    : QChartView(parent)
{
    setObjectName(QStringLiteral("RecorderChart"));
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignTop);
    setChart(chart);
    setFocusPolicy(Qt::StrongFocus);
    setRenderHint(QPainter::Antialiasing, false);

    // The series are plotted against this hidden sample axis. The visible, reversed time axis
    // below carries only labels.
    m_sample = new QValueAxis(chart);
    m_sample->setObjectName(QStringLiteral("SampleAxis"));
    m_sample->setRange(0, kVisible);
    m_sample->setVisible(false);
    chart->addAxis(m_sample, Qt::AlignBottom);
    m_time = new QValueAxis(chart);
    m_time->setObjectName(QStringLiteral("TimeAxis"));
    m_time->setReverse(true);
    m_time->setRange(0, 200);
    m_time->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(m_time, Qt::AlignBottom);
    if (!leftTitle.isEmpty()) {
        // The left axis exists only with a title. A trace asking for the left axis without one
        // falls back to the right axis, as the attach below shows.
        m_left = new QValueAxis(chart);
        m_left->setObjectName(QStringLiteral("LeftAxis"));
        m_left->setTitleText(leftTitle);
        m_left->setLabelFormat(QStringLiteral("%g"));
        chart->addAxis(m_left, Qt::AlignLeft);
    }
    m_right = new QValueAxis(chart);
    m_right->setObjectName(QStringLiteral("RightAxis"));
    m_right->setTitleText(rightTitle);
    m_right->setRange(-10, 110);
    m_right->setLabelFormat(QStringLiteral("%g"));
    m_right->setLabelsColor(Qt::blue);
    m_right->setTitleBrush(Qt::blue);
    chart->addAxis(m_right, Qt::AlignRight);

    for (const Trace &t : traces) {
        TraceData d;
        d.series = new QLineSeries(chart);
        d.series->setName(t.title);
        d.series->setObjectName(t.title);
        d.series->setUseOpenGL(false);
        d.title = t.title;
        chart->addSeries(d.series);
        d.series->attachAxis(m_sample);
        d.series->attachAxis(t.leftAxis && m_left ? m_left : m_right);
        m_traces.append(d);
        // The colour is set after append, because setTraceColor looks the trace up by its index in
        // m_traces.
        setTraceColor(static_cast<int>(m_traces.size()) - 1, t.color);
    }
    // An empty series on the time axis, so that the time axis is drawn.
    auto *carrier = new QLineSeries(chart);
    carrier->setObjectName(QStringLiteral("TimeCarrier"));
    chart->addSeries(carrier);
    carrier->attachAxis(m_time);
    carrier->attachAxis(m_right);
    // The carrier's legend entry is hidden, so the legend lists only the real traces.
    for (QLegendMarker *m : chart->legend()->markers(carrier))
        m->setVisible(false);

    // Any range change of the sample axis, including a zoom by the chart itself, reaches
    // axisMoved.
    connect(m_sample, &QValueAxis::rangeChanged, this, &RecorderChart::axisMoved);

    // High enough for the vertical axis titles, which are cut to "..." when longer than the plot:
    // the longest title and the room around the plot (legend, time labels, margins), in pixels.
    constexpr int kAroundPlot = 150;
    // For example, a longest title 120 pixels wide gives a minimum height of 270.
    int longest = 0;
    for (const QValueAxis *axis : {m_left, m_right}) {
        if (axis)
            longest = std::max(longest, QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText()));
    }
    setMinimumHeight(longest + kAroundPlot);
}

void RecorderChart::setTraceColor(int trace, const QColor &color)
{
    TraceData &d = m_traces[trace];
    d.color = color;
    QPen pen(color);
    pen.setWidth(2);
    d.series->setPen(pen);
    // The legend label takes the trace's colour, so each name matches its line.
    for (QLegendMarker *m : chart()->legend()->markers(d.series))
        m->setLabelBrush(color);
}

void RecorderChart::appendSample(const QList<double> &values)
{
    // Each sample sits one below the current maximum, and then the window moves one step right.
    // From 0..200, the first sample goes to x=199 and the range becomes 1..201.
    const double x = m_max - 1;
    for (int i = 0; i < m_traces.size(); ++i)
        m_traces[i].store.append(QPointF(x, i < values.size() ? values.at(i) : 0.0));
    m_min += 1;
    m_max += 1;
    // Appends within kRefreshMs share one refresh. The check inside the timer skips it if a direct
    // refresh already ran.
    if (!m_refreshQueued) {
        m_refreshQueued = true;
        QTimer::singleShot(kRefreshMs, this, [this] {
            if (m_refreshQueued)
                refresh();
        });
    }
}

void RecorderChart::setSampleRange(double min, double max)
{
    m_min = min;
    // max is raised to at least min, so the range is never inverted.
    m_max = std::max(min, max);
    refresh();
}

void RecorderChart::refresh()
{
    m_refreshQueued = false;
    // m_applying is set while the range is applied, so the rangeChanged this causes is not
    // mistaken for a zoom by the chart.
    m_applying = true;
    setRange(m_sample, m_min, m_max);
    m_applying = false;
    refill();
}

void RecorderChart::axisMoved()
{
    if (m_applying)
        return;
    // Moved by the chart itself (a zoom of the view): take it as the range shown.
    m_min = m_sample->min();
    m_max = m_sample->max();
    refill();
}

void RecorderChart::clear()
{
    for (TraceData &d : m_traces)
        d.store.clear();
    setSampleRange(0, kVisible);
}

void RecorderChart::refill()
{
    // Binary search on x, which needs each store sorted by x, finds the points in [min-1, max+1).
    // The extra point on each side lets lines reach the plot's edges. A range of 10..20 takes x
    // from 9 up to, but not including, 21.
    const double lo = m_min - 1, hi = m_max + 1;
    for (TraceData &d : m_traces) {
        const auto less = [](const QPointF &p, double x) { return p.x() < x; };
        const auto from = std::lower_bound(d.store.cbegin(), d.store.cend(), lo, less);
        const auto to = std::lower_bound(from, d.store.cend(), hi, less);
        d.series->replace(QList<QPointF>(from, to));
    }
}

void RecorderChart::setRange(QValueAxis *axis, double min, double max)
{
    // The order keeps min from passing max midway. Moving 0..200 to 300..500 raises the max to 500
    // first, then sets the min to 300.
    if (min > axis->max()) {
        axis->setMax(max);
        axis->setMin(min);
    } else {
        axis->setMin(min);
        axis->setMax(max);
    }
}

bool RecorderChart::setMinimum(QValueAxis *axis, double min, QString *error)
{
    // The new minimum is checked against the axis's current maximum. The message shows both values
    // with 15 significant digits.
    if (min > axis->max()) {
        if (error)
            *error = QStringLiteral("The minimum (%1) cannot be above the maximum (%2).").arg(number(min), number(axis->max()));
        return false;
    }
    axis->setMin(min);
    return true;
}

bool RecorderChart::setMaximum(QValueAxis *axis, double max, QString *error)
{
    // The new maximum is checked against the axis's current minimum. The message shows both values
    // with 15 significant digits.
    if (max < axis->min()) {
        if (error)
            *error = QStringLiteral("The maximum (%1) cannot be below the minimum (%2).").arg(number(max), number(axis->min()));
        return false;
    }
    axis->setMax(max);
    return true;
}

void RecorderChart::pan(double samples)
{
    setSampleRange(m_min + samples, m_max + samples);
}

void RecorderChart::zoom(double factor)
{
    const double centre = (m_min + m_max) / 2;
    // The half-width is clamped to 2..1e7. For 0..200 with factor 0.8: the centre is 100 and the
    // half-width 80, giving 20..180.
    const double half = std::clamp((m_max - m_min) / 2 * factor, 2.0, 1e7);
    setSampleRange(centre - half, centre + half);
}

void RecorderChart::mousePressEvent(QMouseEvent *event)
{
    if (m_interactive && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = event->position();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void RecorderChart::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && m_interactive) {
        // Pixels are converted to samples. With a 400-pixel plot showing 200 samples, a 40-pixel
        // drag right pans by -20, so the data follows the mouse. A width of at least 1 avoids
        // dividing by zero.
        const double width = std::max(1.0, chart()->plotArea().width());
        const double dx = event->position().x() - m_dragFrom.x();
        m_dragFrom = event->position();
        pan(-dx / width * (m_max - m_min));
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void RecorderChart::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QChartView::mouseReleaseEvent(event);
}

void RecorderChart::wheelEvent(QWheelEvent *event)
{
    // When not interactive, the event is ignored so that it passes on to the parent, for example a
    // scroll area.
    if (!m_interactive) {
        event->ignore();
        return;
    }
    zoom(event->angleDelta().y() > 0 ? 0.8 : 1.25);
    event->accept();
}

void RecorderChart::keyPressEvent(QKeyEvent *event)
{
    if (m_interactive) {
        // One key press pans by a tenth of the shown range. Unhandled keys go to QChartView.
        const double page = (m_max - m_min) / 10;
        switch (event->key()) {
        case Qt::Key_Left: pan(-page); return;
        case Qt::Key_Right: pan(page); return;
        case Qt::Key_Plus: zoom(0.8); return;
        case Qt::Key_Minus: zoom(1.25); return;
        default: break;
        }
    }
    QChartView::keyPressEvent(event);
}

bool RecorderChart::exportCsv(const QString &path, QString *error) const
{
    QStringList lines;
    QStringList head = {QStringLiteral("Sample")};
    for (const TraceData &d : m_traces)
        head << d.title;
    lines << head.join(QLatin1Char(','));
    // The x values are taken from the first trace only, since appendSample gives every trace a
    // point at the same x. Each row is x, then each trace's y.
    for (qsizetype i = 0; i < sampleCount(); ++i) {
        QStringList row = {sampleText(m_traces.first().store.at(i).x())};
        for (const TraceData &d : m_traces)
            row << sampleText(d.store.at(i).y());
        lines << row.join(QLatin1Char(','));
    }
    if (!TextFile::writeLines(path, lines)) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be written.").arg(path);
        return false;
    }
    return true;
}

bool RecorderChart::exportPng(const QString &path, QString *error)
{
    QBuffer png;
    // The PNG is encoded in memory first, so SafeSave writes the file in one step. SafeSave's
    // reason is preferred, and a generic message covers a failed grab or an unexplained write
    // failure.
    png.open(QIODevice::WriteOnly);
    QString reason;
    if (!grab().save(&png, "PNG") || !SafeSave::writeBytes(path, png.data(), &reason)) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("\"%1\" cannot be written.").arg(path) : reason;
        return false;
    }
    return true;
}
