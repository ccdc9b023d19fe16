// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormAnalysisGraph.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/DiagnosticsPrompt.h"
#include "diagnostics/TFormReport.h"

#include <QCoreApplication>
#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <functional>

namespace {
// One chooser is shared by every graph screen. It lives in a function-local static, so it is built
// on first use. While it is empty, print() shows the preview dialog instead.
TFormAnalysisGraph::PrinterChooser &printerChooser()
{
    static TFormAnalysisGraph::PrinterChooser chooser;
    return chooser;
}
} // namespace

// With a parent, the top-level window above it receives ToggleFloat. Without one, nothing receives
// it until setMainWindow is called, and double-clicks post nothing.
TFormAnalysisGraph::TFormAnalysisGraph(QWidget *parent)
    : QWidget(parent)
{
    if (parent)
        m_mainWindow = parent->window();
}

TFormAnalysisGraph::~TFormAnalysisGraph() = default;

AnalysisChartView *TFormAnalysisGraph::addChart(const QString &title)
{
    // The chart is a child widget, so Qt deletes it with the screen. m_charts only keeps the
    // pointers in the order they were added, which is the order charts() and the report use.
    auto *chart = new AnalysisChartView(title, this);
    m_charts.append(chart);
    // m_mainWindow is a QPointer, so once that window is destroyed the check sees null and no
    // event is posted.
    connect(chart, &AnalysisChartView::doubleClicked, this, [this] {
        if (m_mainWindow)
            QCoreApplication::postEvent(m_mainWindow, new SystemMessage(AnalysisMessage::ToggleFloat));
    });
    return chart;
}

bool TFormAnalysisGraph::event(QEvent *event)
{
    const int type = static_cast<int>(event->type());
    // Only event types inside the analysis range are cast to SystemMessage. Everything else goes
    // straight to QWidget::event.
    if (type >= SystemEvent::AnalysisFirst && type <= SystemEvent::AnalysisLast) {
        auto *message = static_cast<SystemMessage *>(event);
        if (type == AnalysisMessage::PrintGraphs) {
            // wParam 0 prints all graphs. Any other value prints only graph lParam.
            print(message->wParam == 0, static_cast<int>(message->lParam));
            return true;
        }
        // A message the derived screen does not handle falls through to QWidget::event.
        if (showMessage(*message))
            return true;
    }
    return QWidget::event(event);
}

std::unique_ptr<TFormReport> TFormAnalysisGraph::createReport() const
{
    auto report = std::make_unique<TFormReport>(reportTitle());
    report->setCharts(m_charts);
    return report;
}

bool TFormAnalysisGraph::print(bool all, int graph)
{
    const std::unique_ptr<TFormReport> report = createReport();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(TFormReport::pageLayout(all));
    QString error;
    bool printed = false;
    // With a chooser set, no dialog is shown. If the chooser returns false, print() returns false
    // without painting and without an error message.
    if (printerChooser()) {
        if (!printerChooser()(printer, this))
            return false;
        printed = report->paint(printer, all, graph, &error);
    } else {
        // The preview calls paintRequested each time it renders pages, so printed and error hold
        // the result of the latest paint. The lambdas capture locals by reference and run only
        // during exec() below.
        QPrintPreviewDialog preview(&printer, this);
        preview.setWindowTitle(report->title());
        connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
            printed = report->paint(*target, all, graph, &error);
        });
        // The PDF action goes on the first toolbar found in the preview. If none is found, the
        // preview has no save action.
        if (auto *tools = preview.findChild<QToolBar *>()) {
            QAction *pdf = tools->addAction(QStringLiteral("Save as PDF..."));
            pdf->setObjectName(QStringLiteral("SavePdf"));
            connect(pdf, &QAction::triggered, &preview, [&] {
                DiagnosticsPrompt::FileRequest request;
                request.mode = DiagnosticsPrompt::FileMode::Save;
                request.caption = QStringLiteral("Save Report as PDF");
                request.filter = QStringLiteral("PDF file (*.pdf)|*.pdf");
                request.defaultSuffix = QStringLiteral("pdf");
                // An empty path means the user dismissed the file prompt, so nothing is written
                // and no message is shown.
                const QString path = DiagnosticsPrompt::chooseFile(&preview, request);
                QString pdfError;
                if (!path.isEmpty() && !report->writePdf(path, all, graph, &pdfError))
                    DiagnosticsPrompt::message(&preview, DiagnosticsPrompt::Kind::Error,
                                               QStringLiteral("The report could not be saved: ") + pdfError);
            });
        }
        // Closing the preview without accepting returns false and shows no error, even if a paint
        // had failed.
        if (preview.exec() != QDialog::Accepted)
            return false;
    }
    // An error is shown only when painting failed and gave a reason.
    if (!printed && !error.isEmpty())
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error,
                                   QStringLiteral("The report could not be printed: ") + error);
    return printed;
}

void TFormAnalysisGraph::setPrinterChooser(PrinterChooser chooser) { printerChooser() = std::move(chooser); }
