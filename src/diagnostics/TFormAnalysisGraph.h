// SPDX-License-Identifier: GPL-2.0-or-later
// Base of the analysis program's graph screens (valve, friction, process, log graphs).
//
// The main window creates a graph screen by name in its graph area for one show message and
// dispatches that message to it (see AnalysisMessages.h). A screen derived from this base:
//  - handles its show messages in showMessage() (answer true for the ids it knows): it takes
//    the file objects it needs from AnalysisFiles::shared(), fills its charts and frees them;
//  - adds its charts with addChart() in the order of their graph numbers (Graph #1, #2, #3);
//    a double-click on any of them posts ToggleFloat to the main window;
//  - sets its help topic with setHelpContext() (the main window's Help button shows it);
//  - prints with print(): PrintGraphs arrives with wParam 0 (all graphs: the full report) or 1
//    (the single-graph report of graph lParam 0..2). The screen's createReport() makes the
//    report form and fills it; the base shows it in a print preview (print, or save as PDF) and
//    frees it afterwards.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <QWidget>

class AnalysisChartView;
class QPrinter;
class SystemMessage;
class TFormReport;

class TFormAnalysisGraph : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAnalysisGraph(QWidget *parent = nullptr);
    ~TFormAnalysisGraph() override;

    int helpContext() const { return m_helpContext; }
    const QList<AnalysisChartView *> &charts() const { return m_charts; }
    /// The window that receives ToggleFloat (the analysis main window).
    void setMainWindow(QObject *window) { m_mainWindow = window; }
    QObject *mainWindow() const { return m_mainWindow; }

    /// The report heading of printed graphs.
    virtual QString reportTitle() const { return windowTitle(); }
    /// The report form of this screen, filled with its header items and charts.
    virtual std::unique_ptr<TFormReport> createReport() const;

    /// Shows the report in a print preview (from which it is printed or saved as PDF); with a
    /// printer chooser set (tests, batch use) the report goes straight to the chosen printer.
    /// False when cancelled or failed (a failure is reported to the user).
    virtual bool print(bool all, int graph);
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static void setPrinterChooser(PrinterChooser chooser);

protected:
    bool event(QEvent *event) override;
    /// Handles a show message; true when it knew it.
    virtual bool showMessage(SystemMessage &message) = 0;
    void setHelpContext(int context) { m_helpContext = context; }
    AnalysisChartView *addChart(const QString &title);

private:
    int m_helpContext = 0;
    QList<AnalysisChartView *> m_charts;
    QPointer<QObject> m_mainWindow;
};
