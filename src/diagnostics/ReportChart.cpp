// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/ReportChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

namespace {
QAbstractAxis *copyAxis(const QAbstractAxis *axis)
{
    QAbstractAxis *copy = nullptr;
    if (const auto *v = qobject_cast<const QValueAxis *>(axis)) {
        auto *c = new QValueAxis;
        c->setRange(v->min(), v->max());
        c->setTickCount(v->tickCount());
        c->setLabelFormat(v->labelFormat());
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
        // the legend lists what the screen's legend lists
        const QList<QLegendMarker *> from = source.legend()->markers(series);
        const QList<QLegendMarker *> to = chart->legend()->markers(copy);
        for (int i = 0; i < to.size(); ++i)
            to[i]->setVisible(i < from.size() ? from[i]->isVisible() : false);
    }
    return chart;
}

void ReportChart::paint(const QChart &source, QPainter &painter, const QRectF &target, double pointScale)
{
    QGraphicsScene scene;
    std::unique_ptr<QChart> chart = copyOf(source);
    const QSizeF size(target.width() / pointScale, target.height() / pointScale);
    QChart *item = chart.release();
    scene.addItem(item); // the scene owns it from here
    item->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
}
