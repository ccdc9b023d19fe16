// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormValveTrend.h"

#include "diagnostics/HistoryExport.h"

#include "app/core/ReportDocument.h"
#include "app/core/ReportPainter.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPageLayout>
#include <QPainter>
#include <QPushButton>
#include <QBuffer>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Runs as a top-level window of its own (Qt::Window) even with a parent. The figure list is filled
// and the starting figure chosen before currentTextChanged is connected, so that choice loads
// nothing; the explicit load() at the end draws the first chart.
TFormValveTrend::TFormValveTrend(const HistoryLocation &location, const HistoryAlertBands &bands, const HistoryValveEntry &valve,
                                 const QString &figure, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_location(location)
    , m_bands(bands)
    , m_valve(valve)
    , m_figure(new QComboBox(this))
    , m_view(new QChartView(this))
    , m_status(new QLabel(this))
    , m_export(new QPushButton(tr("Export CSV..."), this))
    , m_exportPng(new QPushButton(tr("Export PNG..."), this))
    , m_exportPdf(new QPushButton(tr("Export PDF..."), this))
{
    setObjectName(QStringLiteral("FormValveTrend"));
    setWindowTitle(tr("Valve Trend - %1").arg(valveName()));
    m_figure->setObjectName(QStringLiteral("figure"));
    m_view->setObjectName(QStringLiteral("chart"));
    m_status->setObjectName(QStringLiteral("status"));
    m_export->setObjectName(QStringLiteral("exportCsv"));
    m_exportPng->setObjectName(QStringLiteral("exportPng"));
    m_exportPdf->setObjectName(QStringLiteral("exportPdf"));
    // The choices are the alert bands' figures followed by SUPPLY_PRESS, which is not among them;
    // the report uses this difference to describe the baseline.
    QStringList figures = HistoryAlertBands::figures();
    figures << QStringLiteral("SUPPLY_PRESS");
    m_figure->addItems(figures);
    // indexOf gives -1 for a figure not in the list, which max turns into 0. For example, an
    // unknown or empty `figure` opens on the first figure.
    m_figure->setCurrentIndex(std::max(0, static_cast<int>(figures.indexOf(figure))));
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Figure:"), this));
    top->addWidget(m_figure);
    top->addStretch();
    top->addWidget(m_export);
    top->addWidget(m_exportPng);
    top->addWidget(m_exportPdf);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    resize(800, 500);
    connect(m_figure, &QComboBox::currentTextChanged, this, &TFormValveTrend::load);
    connect(m_export, &QPushButton::clicked, this, &TFormValveTrend::exportClicked);
    connect(m_exportPng, &QPushButton::clicked, this, &TFormValveTrend::exportPngClicked);
    connect(m_exportPdf, &QPushButton::clicked, this, &TFormValveTrend::exportPdfClicked);
    load(m_figure->currentText());
}

QChart *TFormValveTrend::chart() const { return m_view->chart(); }

QString TFormValveTrend::valveName() const { return m_valve.tag.isEmpty() ? m_valve.serial : m_valve.tag; }

// Opens the database afresh on every figure change. If it cannot be opened, only the status line
// changes: the previous chart and m_trend stay as they were, so the exports still describe what is
// on screen.
void TFormValveTrend::load(const QString &figure)
{
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    HistoryFleet fleet(db);
    m_trend = fleet.trend(m_valve.id, figure, m_bands);
    // The new chart is built completely and swapped in only at the end, so the view never shows a
    // half-built chart.
    auto *chart = new QChart;
    chart->setTitle(figure);
    auto *values = new QLineSeries(chart);
    values->setName(tr("Value"));
    auto *beyond = new QScatterSeries(chart);
    beyond->setName(tr("Beyond the band"));
    beyond->setColor(QColor(0xc0, 0x20, 0x20));
    beyond->setMarkerSize(10);
    // low and high track the smallest and largest value, seeded by the first point. With no points
    // both stay 0 until a level line widens them.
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
    // baseline and limit in colours of their own, so neither the legend nor a printed copy
    // leaves the reader guessing which line is which
    auto level = [&](const QString &name, double y, Qt::PenStyle style, const QColor &color) {
        auto *s = new QLineSeries(chart);
        s->setName(name);
        if (!m_trend.points.isEmpty()) {
            s->append(m_trend.points.first().time.toMSecsSinceEpoch(), y);
            s->append(m_trend.points.last().time.toMSecsSinceEpoch(), y);
        }
        QPen pen = s->pen();
        pen.setStyle(style);
        pen.setColor(color);
        pen.setWidthF(1.5);
        s->setPen(pen);
        chart->addSeries(s);
        levels << s;
        low = std::min(low, y);
        high = std::max(high, y);
    };
    // Baseline and limit are each optional; a figure without a band gets no limit line.
    if (m_trend.baseline)
        level(m_trend.baselineMarked ? tr("Baseline (marked)") : tr("Baseline"), *m_trend.baseline, Qt::DashLine, QColor(0x40, 0x40, 0x40));
    if (m_trend.limit)
        level(tr("Alert band +%1 %").arg(QLocale().toString(*m_trend.band, 'g', 3)), *m_trend.limit, Qt::DotLine, QColor(0xe0, 0x70, 0x00));
    auto *x = new QDateTimeAxis(chart);
    x->setFormat(QStringLiteral("yyyy-MM-dd"));
    x->setTitleText(tr("Date"));
    auto *y = new QValueAxis(chart);
    y->setTitleText(figure);
    // Pads the value axis by a tenth of the span, or, when all values are equal, by a tenth of the
    // value but at least 1. For example, 10..20 gives 9..21; all 50 gives 45..55; all 0 gives
    // -1..1.
    const double margin = high > low ? (high - low) * 0.1 : std::max(1.0, std::abs(high) * 0.1);
    y->setRange(low - margin, high + margin);
    if (!m_trend.points.isEmpty()) {
        const QDateTime from = m_trend.points.first().time, to = m_trend.points.last().time;
        // Pads the dates by one day on each side. A single point (to == from) still gets a two-day
        // range, from-1 to from+1. With no points the axis keeps its default range.
        x->setRange(from.addDays(-1), to > from ? to.addDays(1) : from.addDays(1));
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Every series, including the red markers and the level lines, is attached to the same two
    // axes so they share one scale.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // QChartView::setChart gives up ownership of the previous chart without deleting it, so it is
    // deleted here after the swap; the first call removes the view's initial empty chart.
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
    const auto outside = std::count_if(m_trend.points.cbegin(), m_trend.points.cend(), [](const HistoryValveTrendPoint &p) { return p.beyond; });
    // %n takes the plural form from the number of points; %1 is the count beyond the band.
    m_status->setText(m_trend.points.isEmpty() ? tr("No value of %1 is recorded for this valve.").arg(figure)
                                               : tr("%n value(s), %1 beyond the band", nullptr, static_cast<int>(m_trend.points.size()))
                                                     .arg(outside));
}

// Numbers go through QString::number, which always writes "." decimals whatever the locale. A
// change that is not finite becomes an empty field.
QString TFormValveTrend::csv() const
{
    QString text = QStringLiteral("time,value,change_pct,beyond,event\n");
    // The first arg() fills %1 to %4 and leaves %5 in place; the second arg() puts the event id
    // there.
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

// The view is grabbed at its on-screen size and encoded in memory first. A failed grab or encode
// returns false before the file is touched.
bool TFormValveTrend::exportPng(const QString &path, QString &error) const
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !m_view->grab().save(&buffer, "PNG")) {
        error = tr("%1 cannot be written: the chart could not be drawn as a picture").arg(path);
        return false;
    }
    return HistoryExport::write(path, png, error);
}

void TFormValveTrend::exportPngClicked()
{
    HistoryExport::ask(this, tr("Export the chart"), tr("PNG pictures (*.png)"),
                       [this](const QString &path, QString &error) { return exportPng(path, error); });
}

// Builds the printable document from the already loaded m_trend and the current chart; nothing is
// read from the database here.
ReportDocument TFormValveTrend::report() const
{
    using Align = ReportCell::Align;
    const QLocale locale;
    auto line = [](ReportLine::Kind kind, QList<ReportCell> cells = {}) {
        ReportLine l;
        l.kind = kind;
        l.cells = std::move(cells);
        return l;
    };
    // the workstation's local time with its zone, so a reader in another zone is not misled
    auto when = [](const QDateTime &t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm t")); };
    // Report numbers use the locale's decimal separator with 6 significant digits, unlike the CSV.
    auto number = [&locale](double v) { return locale.toString(v, 'g', 6); };
    auto fact = [&](const QString &label, const QString &text) {
        return line(ReportLine::Kind::Plain, {ReportCell::at(label, 1.0), ReportCell::at(text, 2.2, Align::Left, 5.3)});
    };

    ReportDocument doc;
    doc.title = tr("Valve Trend - %1").arg(valveName());
    // Only the parts that are present are joined, so a valve with just a serial reads "serial X".
    QStringList valve;
    if (!m_valve.tag.isEmpty())
        valve << tr("tag %1").arg(m_valve.tag);
    if (!m_valve.serial.isEmpty())
        valve << tr("serial %1").arg(m_valve.serial);
    if (!m_valve.model.isEmpty())
        valve << m_valve.model;
    doc.lines << fact(tr("Valve:"), valve.join(QStringLiteral(", ")));
    doc.lines << fact(tr("Figure:"), m_trend.figure);
    QString baseline = tr("none (no value recorded)");
    if (m_trend.baseline) {
        // Looks up the point of the baseline's event to date it; when that event is not among the
        // points, `at` stays empty.
        const auto from = std::find_if(m_trend.points.cbegin(), m_trend.points.cend(),
                                       [this](const HistoryValveTrendPoint &p) { return p.eventId == m_trend.baselineEventId; });
        const QString at = from == m_trend.points.cend() ? QString() : when(from->time);
        if (m_trend.baselineMarked)
            baseline = at.isEmpty() ? tr("%1 (marked by the user)").arg(number(*m_trend.baseline))
                                    : tr("%1 (marked by the user: signature of %2)").arg(number(*m_trend.baseline), at);
        else if (HistoryAlertBands::figures().contains(m_trend.figure))
            baseline = tr("%1 (the first signature, %2)").arg(number(*m_trend.baseline), at);
        else // a figure no signature gives (supply pressure): its first recorded value
            baseline = tr("%1 (the first value, %2)").arg(number(*m_trend.baseline), at);
    }
    doc.lines << fact(tr("Baseline:"), baseline);
    doc.lines << fact(tr("Alert band:"), m_trend.limit ? tr("+%1 % over the baseline, limit %2").arg(number(*m_trend.band), number(*m_trend.limit))
                                                       : tr("none for this figure"));
    const auto outside = std::count_if(m_trend.points.cbegin(), m_trend.points.cend(), [](const HistoryValveTrendPoint &p) { return p.beyond; });
    doc.lines << fact(tr("Values:"), tr("%1, %2 beyond the band").arg(m_trend.points.size()).arg(outside));
    // With no points the report ends after the facts: no chart and no table.
    if (m_trend.points.isEmpty())
        return doc;

    doc.lines << line(ReportLine::Kind::Blank);
    ReportLine picture = line(ReportLine::Kind::Picture);
    picture.picture = chartPicture();
    picture.pictureWidth = 6.3;
    picture.span = 24;
    doc.lines << picture << line(ReportLine::Kind::Blank);

    // The heading's cell positions match those of each row below (1.0, 4.3, 5.5, 6.0), so the
    // columns line up.
    ReportLine heading = line(ReportLine::Kind::Bold, {ReportCell::at(tr("Date"), 1.0), ReportCell::at(tr("Value"), 4.3, Align::Right),
                                                        ReportCell::at(tr("Change"), 5.5, Align::Right),
                                                        ReportCell::at(tr("Beyond the band"), 6.0)});
    heading.keepLines = 2;
    heading.repeatsOnNewPage = true;
    doc.lines << heading;
    for (const HistoryValveTrendPoint &p : m_trend.points) {
        const QString change = HistoryFleet::changeText(p.changePercent, locale, QStringLiteral(" %"));
        // a point beyond the band in bold, as the chart shows it in red
        doc.lines << line(p.beyond ? ReportLine::Kind::Bold : ReportLine::Kind::Plain,
                          {ReportCell::at(when(p.time), 1.0), ReportCell::at(number(p.value), 4.3, Align::Right),
                           ReportCell::at(change, 5.5, Align::Right), ReportCell::at(p.beyond ? tr("yes") : tr("no"), 6.0)});
    }
    return doc;
}

QImage TFormValveTrend::chartPicture() const
{
    // the chart's scene drawn at twice its size on screen (sharp enough for paper), but never
    // wider than 2400 pixels, however large the window
    QChart *chart = m_view->chart();
    const QRectF source = chart->sceneBoundingRect();
    // Example: a scene 800 wide gives scale 2 and a picture 1600 wide; 1500 wide gives 2400/1500 =
    // 1.6, so 2400 pixels. A zero-width scene yields an empty, null image, which is returned as
    // is.
    const double scale = source.width() > 0 ? std::min(2.0, 2400.0 / source.width()) : 2.0;
    QImage image((source.size() * scale).toSize(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // RGB32 has no transparency, so the image is filled white before the scene is drawn over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the whole scene rectangle onto the whole image, which applies the scale.
    chart->scene()->render(&painter, QRectF(QPointF(0, 0), image.size()), source);
    return image;
}

bool TFormValveTrend::exportPdf(const QString &path, QString &error) const
{
    QString reason;
    // Writes with a default page layout and puts ReportPainter's reason into the message.
    if (!ReportPainter::WritePdf(path, report(), QPageLayout(), nullptr, &reason)) {
        error = tr("%1 cannot be written: %2").arg(path, reason);
        return false;
    }
    return true;
}

void TFormValveTrend::exportPdfClicked()
{
    HistoryExport::ask(this, tr("Export the trend report"), tr("PDF files (*.pdf)"),
                       [this](const QString &path, QString &error) { return exportPdf(path, error); });
}
