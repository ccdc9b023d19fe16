// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormAnalysisGraph.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <functional>

namespace {
TFormAnalysisGraph::PrinterChooser &printerChooser()
{
    static TFormAnalysisGraph::PrinterChooser chooser;
    return chooser;
}
} // namespace

TFormAnalysisGraph::TFormAnalysisGraph(QWidget *parent)
    : QWidget(parent)
{
    if (parent)
        m_mainWindow = parent->window();
}

TFormAnalysisGraph::~TFormAnalysisGraph() = default;

AnalysisChartView *TFormAnalysisGraph::addChart(const QString &title)
{
    auto *chart = new AnalysisChartView(title, this);
    m_charts.append(chart);
    connect(chart, &AnalysisChartView::doubleClicked, this, [this] {
        if (m_mainWindow)
            QCoreApplication::postEvent(m_mainWindow, new SystemMessage(AnalysisMessage::ToggleFloat));
    });
    return chart;
}

bool TFormAnalysisGraph::event(QEvent *event)
{
    const int type = static_cast<int>(event->type());
    if (type >= SystemEvent::AnalysisFirst && type <= SystemEvent::AnalysisLast) {
        auto *message = static_cast<SystemMessage *>(event);
        if (type == AnalysisMessage::PrintGraphs) {
            print(message->wParam == 0, static_cast<int>(message->lParam));
            return true;
        }
        if (showMessage(*message))
            return true;
    }
    return QWidget::event(event);
}

void TFormAnalysisGraph::paintGraphs(QPainter &painter, const QRectF &page, bool all, int graph) const
{
    QList<AnalysisChartView *> charts;
    if (all)
        charts = m_charts;
    else if (graph >= 0 && graph < m_charts.size())
        charts.append(m_charts.at(graph));
    painter.save();
    QFont heading = painter.font();
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    heading.setBold(true);
    painter.setFont(heading);
    const qreal lineHeight = painter.fontMetrics().height();
    qreal y = page.top();
    painter.drawText(QRectF(page.left(), y, page.width(), lineHeight), Qt::AlignLeft, reportTitle());
    y += lineHeight * 1.5;
    painter.setFont(QFont(painter.font().family(), static_cast<int>(heading.pointSizeF() / 1.4)));
    const qreal small = painter.fontMetrics().height();
    for (const QString &line : reportLines()) {
        painter.drawText(QRectF(page.left(), y, page.width(), small), Qt::AlignLeft, line);
        y += small;
    }
    y += small / 2;
    if (!charts.isEmpty()) {
        const qreal each = (page.bottom() - y) / charts.size();
        for (AnalysisChartView *chart : charts) {
            const QRectF target(page.left(), y, page.width(), each * 0.96);
            chart->render(&painter, target, QRect(), Qt::KeepAspectRatio);
            y += each;
        }
    }
    painter.restore();
}

bool TFormAnalysisGraph::print(bool all, int graph)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(all ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (printerChooser()) {
        if (!printerChooser()(printer, this))
            return false;
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintGraphs(painter, printer.pageLayout().paintRectPixels(printer.resolution()).translated(
                             -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()),
                all, graph);
    return painter.end();
}

void TFormAnalysisGraph::setPrinterChooser(PrinterChooser chooser) { printerChooser() = std::move(chooser); }
