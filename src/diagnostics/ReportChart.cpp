// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/ReportChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {
QAbstractAxis *copyAxis(const QAbstractAxis *axis)
{
    QAbstractAxis *copy = nullptr;
    if (auto *t = qobject_cast<QCategoryAxis *>(const_cast<QAbstractAxis *>(axis))) {
        // a time axis: its clock-time labels where the chart put them (the axis's readers are
        // not const)
        auto *c = new QCategoryAxis;
        c->setRange(t->min(), t->max());
        c->setLabelsPosition(t->labelsPosition());
        c->setStartValue(t->startValue());
        for (const QString &label : t->categoriesLabels())
            c->append(label, t->endValue(label));
        copy = c;
    } else if (const auto *v = qobject_cast<const QValueAxis *>(axis)) {
        auto *c = new QValueAxis;
        c->setRange(v->min(), v->max());
        c->setTickCount(v->tickCount());
        c->setLabelFormat(v->labelFormat());
        c->setTickType(v->tickType());
        c->setTickAnchor(v->tickAnchor());
        c->setTickInterval(v->tickInterval());
        copy = c;
    } else if (const auto *d = qobject_cast<const QDateTimeAxis *>(axis)) {
        auto *c = new QDateTimeAxis;
        c->setRange(d->min(), d->max());
        c->setTickCount(d->tickCount());
        c->setFormat(d->format());
        copy = c;
    } else {
        return nullptr;
    }
    copy->setTitleText(axis->titleText());
    copy->setVisible(axis->isVisible());
    return copy;
}

/// The chart cuts an axis caption longer than its axis short ("Upstream / Downstre..."); on
/// paper the caption is printed smaller instead, down to half its size. True when a font was
/// changed (the chart then needs laying out again).
bool fitAxisTitles(QChart &chart)
{
    constexpr double kRoom = 0.8; // of the plot side: the chart gives a caption less than the whole axis
    constexpr double kSmallest = 0.5;
    bool changed = false;
    const QRectF plot = chart.plotArea();
    for (QAbstractAxis *axis : chart.axes()) {
        if (!axis->isVisible() || !axis->isTitleVisible() || axis->titleText().isEmpty())
            continue;
        const qreal length = (axis->orientation() == Qt::Vertical ? plot.height() : plot.width()) * kRoom;
        QFont font = axis->titleFont();
        const qreal width = QFontMetricsF(font).horizontalAdvance(axis->titleText());
        if (length <= 0 || width <= length)
            continue;
        const double scale = std::max(kSmallest, length / width);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
        axis->setTitleFont(font);
        changed = true;
    }
    return changed;
}
} // namespace

std::unique_ptr<QChart> ReportChart::copyOf(const QChart &source)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(source.title());
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(source.legend()->isVisible());
    chart->legend()->setAlignment(source.legend()->alignment());
    QHash<const QAbstractAxis *, QAbstractAxis *> axes;
    for (QAbstractAxis *axis : source.axes()) {
        if (QAbstractAxis *copy = copyAxis(axis)) {
            chart->addAxis(copy, axis->alignment());
            axes.insert(axis, copy);
        }
    }
    for (QAbstractSeries *series : source.series()) {
        QXYSeries *copy = nullptr;
        if (const auto *scatter = qobject_cast<const QScatterSeries *>(series)) {
            auto *c = new QScatterSeries;
            c->setMarkerSize(scatter->markerSize());
            c->setColor(scatter->color());
            c->setBorderColor(scatter->borderColor());
            c->replace(scatter->points());
            copy = c;
        } else if (const auto *line = qobject_cast<const QLineSeries *>(series)) {
            auto *c = new QLineSeries;
            c->setPen(line->pen());
            c->replace(line->points());
            copy = c;
        } else {
            continue;
        }
        copy->setName(series->name());
        chart->addSeries(copy);
        for (QAbstractAxis *axis : series->attachedAxes())
            if (QAbstractAxis *a = axes.value(axis))
                copy->attachAxis(a);
        copy->setVisible(series->isVisible());
        // the legend lists the curves; marker series travel with their curve and stay out of it
        if (qobject_cast<QScatterSeries *>(copy))
            for (QLegendMarker *m : chart->legend()->markers(copy))
                m->setVisible(false);
    }
    return chart;
}

void ReportChart::paint(const QChart &source, QPainter &painter, const QRectF &target, double pointScale)
{
    QGraphicsScene scene;
    std::unique_ptr<QChart> chart = copyOf(source);
    // laid out a little larger than the page place, so axis captions fit beside the scales
    constexpr double kLayoutScale = 1.6;
    const QSizeF size(target.width() / pointScale * kLayoutScale, target.height() / pointScale * kLayoutScale);
    QChart *item = chart.release();
    scene.addItem(item); // the scene owns it from here
    item->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    // lay the chart out now (axes, legend, plot area), not at the next turn of the event loop
    if (QGraphicsLayout *layout = item->layout()) {
        layout->activate();
        if (fitAxisTitles(*item)) {
            layout->invalidate();
            layout->activate();
        }
    }
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
}
