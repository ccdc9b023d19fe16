// SPDX-License-Identifier: GPL-2.0-or-later
// "Logger": the records of a data log (".lgr") against time, or the events of an event log
// (".evt") one at a time with the event selector. Three graphs stacked: Graph #1 the process
// (upstream, downstream, flow), Graph #2 setpoint, process variable, auxiliary, position and
// command, Graph #3 temperature with the discrete input; all against time axes. The three share
// the screen's height.
// Takes the log from AnalysisFiles and frees it once read; the events stay with the screen.
// A record whose timestamp cannot be read ends the plot there; the screen says which and why.
#pragma once

#include "diagnostics/TFormAnalysisGraph.h"
#include "diagnostics/core/LogGraphData.h"
#include "diagnostics/core/SignatureReportItems.h"

class QLabel;
class QToolButton;
class QWidget;
class TqnLog;

class TFormLogGraph : public TFormAnalysisGraph
{
    Q_OBJECT
public:
    explicit TFormLogGraph(QWidget *parent = nullptr);

    AnalysisChartView *processChart() const;
    AnalysisChartView *percentChart() const;
    AnalysisChartView *temperatureChart() const;
    const SignatureReportItems &firstFile() const { return m_first; }

    /// Event view: the events, the one shown (0-based).
    int eventCount() const { return static_cast<int>(m_events.size()); }
    int currentEvent() const { return m_current; }
    QWidget *eventSelector() const { return m_selector; }
    QToolButton *firstButton() const { return m_firstButton; }
    QToolButton *previousButton() const { return m_previousButton; }
    QToolButton *nextButton() const { return m_nextButton; }
    QToolButton *lastButton() const { return m_lastButton; }
    QLabel *eventNumber() const { return m_number; }
    QLabel *eventTotal() const { return m_total; }
    /// The notice under the graphs ("" when every record was plotted).
    QString notice() const;

    QString reportTitle() const override { return QStringLiteral("Logger Report"); }
    std::unique_ptr<TFormReport> createReport() const override;

protected:
    bool showMessage(SystemMessage &message) override;

private:
    TimedRecords prepare(const TqnLog &log);
    void selectEvent(int index);
    void plot(const LogSeries &series);

    SignatureReportItems m_first;
    LogFlowChoice m_flow;
    QList<QList<TimedRecord>> m_events;
    int m_current = 0;
    QWidget *m_selector = nullptr;
    QToolButton *m_firstButton = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_lastButton = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_notice = nullptr;
};
