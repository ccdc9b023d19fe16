// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormValveTrend.h"

#include "diagnostics/HistoryExport.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TFormValveTrend::TFormValveTrend(const HistoryLocation &location, const HistoryAlertBands &bands, qint64 valveId, const QString &title,
                                 const QString &figure, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_location(location)
    , m_bands(bands)
    , m_valveId(valveId)
    , m_figure(new QComboBox(this))
    , m_view(new QChartView(this))
    , m_status(new QLabel(this))
    , m_export(new QPushButton(tr("Export CSV..."), this))
    , m_exportPng(new QPushButton(tr("Export PNG..."), this))
{
    setObjectName(QStringLiteral("FormValveTrend"));
    setWindowTitle(tr("Valve Trend - %1").arg(title));
    m_figure->setObjectName(QStringLiteral("figure"));
    m_view->setObjectName(QStringLiteral("chart"));
    m_status->setObjectName(QStringLiteral("status"));
    m_export->setObjectName(QStringLiteral("exportCsv"));
    m_exportPng->setObjectName(QStringLiteral("exportPng"));
    QStringList figures = HistoryAlertBands::figures();
    figures << QStringLiteral("SUPPLY_PRESS");
    m_figure->addItems(figures);
    m_figure->setCurrentIndex(std::max(0, static_cast<int>(figures.indexOf(figure))));
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Figure:"), this));
    top->addWidget(m_figure);
    top->addStretch();
    top->addWidget(m_export);
    top->addWidget(m_exportPng);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    resize(800, 500);
    connect(m_figure, &QComboBox::currentTextChanged, this, &TFormValveTrend::load);
    connect(m_export, &QPushButton::clicked, this, &TFormValveTrend::exportClicked);
    connect(m_exportPng, &QPushButton::clicked, this, &TFormValveTrend::exportPngClicked);
    load(m_figure->currentText());
}

QChart *TFormValveTrend::chart() const { return m_view->chart(); }

void TFormValveTrend::load(const QString &figure)
{
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    HistoryFleet fleet(db);
    m_trend = fleet.trend(m_valveId, figure, m_bands);
    auto *chart = new QChart;
    chart->setTitle(figure);
    auto *values = new QLineSeries(chart);
    values->setName(tr("Value"));
    auto *beyond = new QScatterSeries(chart);
    beyond->setName(tr("Beyond the band"));
    beyond->setColor(QColor(0xc0, 0x20, 0x20));
    beyond->setMarkerSize(10);
    double low = 0, high = 0;
    bool first = true;
    for (const HistoryValveTrendPoint &p : std::as_const(m_trend.points)) {
        const qreal x = p.time.toMSecsSinceEpoch();
        values->append(x, p.value);
        if (p.beyond)
            beyond->append(x, p.value);
        low = first ? p.value : std::min(low, p.value);
        high = first ? p.value : std::max(high, p.value);
        first = false;
    }
    chart->addSeries(values);
    chart->addSeries(beyond);
    QList<QLineSeries *> levels;
    auto level = [&](const QString &name, double y, Qt::PenStyle style) {
        auto *s = new QLineSeries(chart);
        s->setName(name);
        if (!m_trend.points.isEmpty()) {
            s->append(m_trend.points.first().time.toMSecsSinceEpoch(), y);
            s->append(m_trend.points.last().time.toMSecsSinceEpoch(), y);
        }
        QPen pen = s->pen();
        pen.setStyle(style);
        s->setPen(pen);
        chart->addSeries(s);
        levels << s;
        low = std::min(low, y);
        high = std::max(high, y);
    };
    if (m_trend.baseline)
        level(m_trend.baselineMarked ? tr("Baseline (marked)") : tr("Baseline"), *m_trend.baseline, Qt::DashLine);
    if (m_trend.limit)
        level(tr("Alert band +%1 %").arg(QLocale().toString(*m_trend.band, 'g', 3)), *m_trend.limit, Qt::DotLine);
    auto *x = new QDateTimeAxis(chart);
    x->setFormat(QStringLiteral("yyyy-MM-dd"));
    x->setTitleText(tr("Date"));
    auto *y = new QValueAxis(chart);
    y->setTitleText(figure);
    const double margin = high > low ? (high - low) * 0.1 : std::max(1.0, std::abs(high) * 0.1);
    y->setRange(low - margin, high + margin);
    if (!m_trend.points.isEmpty()) {
        const QDateTime from = m_trend.points.first().time, to = m_trend.points.last().time;
        x->setRange(from.addDays(-1), to > from ? to.addDays(1) : from.addDays(1));
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
    const auto outside = std::count_if(m_trend.points.cbegin(), m_trend.points.cend(), [](const HistoryValveTrendPoint &p) { return p.beyond; });
    m_status->setText(m_trend.points.isEmpty() ? tr("No value of %1 is recorded for this valve.").arg(figure)
                                               : tr("%n value(s), %1 beyond the band", nullptr, static_cast<int>(m_trend.points.size()))
                                                     .arg(outside));
}

QString TFormValveTrend::csv() const
{
    QString text = QStringLiteral("time,value,change_pct,beyond,event\n");
    for (const HistoryValveTrendPoint &p : m_trend.points)
        text += QStringLiteral("%1,%2,%3,%4,%5\n")
                    .arg(p.time.toUTC().toString(Qt::ISODate), QString::number(p.value, 'g', 12),
                         std::isfinite(p.changePercent) ? QString::number(p.changePercent, 'g', 6) : QString(),
                         p.beyond ? QStringLiteral("yes") : QStringLiteral("no"))
                    .arg(p.eventId);
    return text;
}

bool TFormValveTrend::exportCsv(const QString &path, QString &error) const { return HistoryExport::write(path, csv(), error); }

void TFormValveTrend::exportClicked()
{
    HistoryExport::ask(this, tr("Export the trend"), tr("CSV files (*.csv)"),
                       [this](const QString &path, QString &error) { return exportCsv(path, error); });
}

bool TFormValveTrend::exportPng(const QString &path, QString &error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !m_view->grab().save(&file, "PNG") || !file.commit()) {
        error = tr("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void TFormValveTrend::exportPngClicked()
{
    HistoryExport::ask(this, tr("Export the chart"), tr("PNG pictures (*.png)"),
                       [this](const QString &path, QString &error) { return exportPng(path, error); });
}
