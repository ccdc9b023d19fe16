// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormLogGraph.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/TFormReportLog.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "foundation/TqnLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Axis time-label formats. Every chart starts month-first, and prepare switches all of them to
// day-first when LogGraphData::readTimes reports day-first timestamps.
const QString kMonthFirst = QStringLiteral("MM/dd/yy hh:mm:ss");
const QString kDayFirst = QStringLiteral("dd/MM/yy hh:mm:ss");
const QString kTime = QStringLiteral("Time");
// Height floor for each stacked chart. Above it, the equal stretch given in the layout shares the
// remaining height among the three charts.
constexpr int kChartMinimumHeight = 150;

// Builds one event selector button. Arrow buttons show only their arrow icon. The first and last
// buttons pass Qt::NoArrow, so they show their "|<" or ">|" text instead. The object name makes
// each button findable by name.
QToolButton *selectorButton(QWidget *parent, Qt::ArrowType arrow, const QString &text, const QString &tip,
                            const QString &name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(arrow == Qt::NoArrow ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    return b;
}

// Copies the log's description, file name, tag, every one of the TqnLog::kValveSlots valve data
// texts in slot order, and the four gains. The report reads the gains by index 0 to 3 in exactly
// this order: basic, static, error, null offset.
SignatureReportItems reportItemsOf(const TqnLog &log)
{
    SignatureReportItems items;
    items.typeDescription = log.Description();
    items.fileName = log.FileName;
    items.tag = log.Tag();
    for (int slot = 0; slot < TqnLog::kValveSlots; ++slot)
        items.valveData.append(log.ValveData(slot));
    items.gains = {log.GainBasic(), log.GainStatic(), log.GainError(), log.NullOffset()};
    return items;
}
} // namespace

// The three charts are added in the order process, percent, temperature. processChart,
// percentChart and temperatureChart depend on that order through charts().at(0), at(1) and at(2).
TFormLogGraph::TFormLogGraph(QWidget *parent)
    : TFormAnalysisGraph(parent)
{
    setObjectName(QStringLiteral("FormLogGraph"));
    setWindowTitle(QStringLiteral("Logger"));
    AnalysisChartView *process = addChart(QStringLiteral("Process Log"));
    AnalysisChartView *percent = addChart(QStringLiteral("Setpoint, Process, Auxiliary, Position, and Command"));
    AnalysisChartView *temperature = addChart(QStringLiteral("Temperature with Discrete Input"));
    // The unit parentheses stay empty here. prepare fills the pressure, flow and temperature units
    // from the loaded log.
    process->setTimeAxes(kTime, kMonthFirst, QStringLiteral("Upstream / Downstream ()"), QStringLiteral("Flow ()"));
    process->addCurve(QStringLiteral("Upstream"));
    process->addCurve(QStringLiteral("Downstream"));
    // The curves added with true are exactly the ones named in the chart's right axis title: Flow
    // here, then Position and Command, then Discrete.
    process->addCurve(QStringLiteral("Flow"), true);
    percent->setTimeAxes(kTime, kMonthFirst, QStringLiteral("SP / PV / Aux (%)"), QStringLiteral("Position / Command (%)"));
    // The percent chart gets fixed ranges that reach beyond 0 to 100 on both axes.
    percent->fixLeftRange(-25, 120);
    percent->fixRightRange(-10, 110);
    percent->addCurve(QStringLiteral("SP"));
    percent->addCurve(QStringLiteral("PV"));
    percent->addCurve(QStringLiteral("Aux"));
    percent->addCurve(QStringLiteral("Position"), true);
    percent->addCurve(QStringLiteral("Command"), true);
    temperature->setTimeAxes(kTime, kMonthFirst, QStringLiteral("Temperature ()"), QStringLiteral("Discrete"));
    temperature->leftAxis()->setLabelFormat(QStringLiteral("%.2f"));
    temperature->addCurve(QStringLiteral("Temperature"));
    temperature->addCurve(QStringLiteral("Discrete"), true);

    // The event selector stays hidden until an event log is shown. The data log path never shows
    // it.
    m_selector = new QWidget(this);
    m_selector->setObjectName(QStringLiteral("EventSelector"));
    auto *bar = new QHBoxLayout(m_selector);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(new QLabel(QStringLiteral("Event selector"), m_selector));
    m_firstButton = selectorButton(m_selector, Qt::NoArrow, QStringLiteral("|<"), QStringLiteral("View first event."),
                                   QStringLiteral("FirstEvent"));
    m_previousButton = selectorButton(m_selector, Qt::LeftArrow, QStringLiteral("<"),
                                      QStringLiteral("View previous event."), QStringLiteral("PreviousEvent"));
    m_number = new QLabel(m_selector);
    m_number->setObjectName(QStringLiteral("EventNumber"));
    m_total = new QLabel(m_selector);
    m_total->setObjectName(QStringLiteral("EventCount"));
    m_nextButton = selectorButton(m_selector, Qt::RightArrow, QStringLiteral(">"), QStringLiteral("View next event."),
                                  QStringLiteral("NextEvent"));
    m_lastButton = selectorButton(m_selector, Qt::NoArrow, QStringLiteral(">|"), QStringLiteral("View last event."),
                                  QStringLiteral("LastEvent"));
    bar->addWidget(m_firstButton);
    bar->addWidget(m_previousButton);
    bar->addWidget(m_number);
    bar->addWidget(new QLabel(QStringLiteral("of"), m_selector));
    bar->addWidget(m_total);
    bar->addWidget(m_nextButton);
    bar->addWidget(m_lastButton);
    bar->addStretch(1);
    m_selector->hide();
    // Previous and next may ask for an index past either end. selectEvent clamps it, so previous
    // on event 0 asks for -1 and stays on 0.
    connect(m_firstButton, &QToolButton::clicked, this, [this] { selectEvent(0); });
    connect(m_previousButton, &QToolButton::clicked, this, [this] { selectEvent(m_current - 1); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { selectEvent(m_current + 1); });
    connect(m_lastButton, &QToolButton::clicked, this, [this] { selectEvent(eventCount() - 1); });

    // The notice stays hidden until prepare finds a record whose timestamp stopped the plot.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("LogNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();

    // Three graphs one above the other share the height of the screen at any window size (each
    // chart fits its axis titles to its height).
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_selector);
    // Each chart gets stretch 1 plus the minimum height, so all three grow equally with the
    // window.
    for (AnalysisChartView *chart : {process, percent, temperature}) {
        chart->setMinimumHeight(kChartMinimumHeight);
        chart->chart()->setMargins(QMargins(4, 2, 4, 2));
        chart->chart()->legend()->setAlignment(Qt::AlignRight); // the height goes to the plot
        layout->addWidget(chart, 1);
    }
    layout->addWidget(m_notice);
}

// These accessors rely on the chart order set in the constructor.
AnalysisChartView *TFormLogGraph::processChart() const { return charts().at(0); }
AnalysisChartView *TFormLogGraph::percentChart() const { return charts().at(1); }
AnalysisChartView *TFormLogGraph::temperatureChart() const { return charts().at(2); }

QString TFormLogGraph::notice() const { return m_notice->text(); }

// Only the first file's items go to the report. The second set is empty, so the report prints one
// value column and one file name.
std::unique_ptr<TFormReport> TFormLogGraph::createReport() const
{
    auto report = std::make_unique<TFormReportLog>();
    report->setFiles(m_first, {});
    report->setCharts(charts());
    return report;
}

// Sets up the state that both views share: the report items, the flow choice whose gas flag the
// drawing calls read, the time format of every chart, and the unit titles. It must therefore run
// before drawDataLog or groupEvents.
TimedRecords TFormLogGraph::prepare(const TqnLog &log)
{
    m_first = reportItemsOf(log);
    m_flow = LogGraphData::chooseFlow(log);
    TimedRecords timed = LogGraphData::readTimes(log);
    const QString format = timed.dayFirst ? kDayFirst : kMonthFirst;
    for (AnalysisChartView *chart : charts())
        chart->setTimeFormat(format);
    processChart()->leftAxis()->setTitleText(QStringLiteral("Upstream / Downstream (")
                                             + log.UnitText(TqnLog::ufProcessPressure) + u')');
    processChart()->rightAxis()->setTitleText(QStringLiteral("Flow (") + m_flow.unit + u')');
    temperatureChart()->leftAxis()->setTitleText(QStringLiteral("Temperature (")
                                                 + log.UnitText(TqnLog::ufProcessTemperature) + u')');
    // A positive stopRecord means an unreadable timestamp cut the plot short. For example,
    // stopRecord 120 in a 500-record log gives "The plot ends at record 120 of 500: " followed by
    // the reason.
    if (timed.stopRecord > 0) {
        m_notice->setText(QStringLiteral("The plot ends at record %1 of %2: %3.")
                              .arg(timed.stopRecord)
                              .arg(log.Count())
                              .arg(timed.stopReason));
        m_notice->show();
    }
    return timed;
}

bool TFormLogGraph::showMessage(SystemMessage &message)
{
    switch (message.id()) {
    case AnalysisMessage::ShowDataLog: {
        // takeLog hands over ownership of the log. When no log is waiting, nothing is drawn, but
        // the message still counts as handled.
        std::unique_ptr<TqnLog> log = AnalysisFiles::shared().takeLog();
        if (log) {
            const TimedRecords timed = prepare(*log);
            // The log is freed before drawing. From here on only the timed records and m_flow are
            // used.
            log.reset(); // the timed records hold what the graphs need
            LogSeries series;
            LogGraphData::drawDataLog(timed.records, m_flow.gas, series);
            plot(series);
        }
        return true;
    }
    case AnalysisMessage::ShowEventLog: {
        // The log is kept until grouping finishes, because the grouping reads its EventRate.
        const std::unique_ptr<TqnLog> log = AnalysisFiles::shared().takeLog();
        if (log) {
            const TimedRecords timed = prepare(*log);
            // m_events is replaced only when a log was taken. Otherwise the earlier events remain
            // and are shown again from event 0.
            m_events = LogGraphData::groupEvents(LogGraphData::fromWrap(timed.records), log->EventRate());
        }
        // The selector is shown even without a log. With zero events it reads "0 of 0" and
        // selectEvent disables every button.
        m_selector->show();
        selectEvent(0);
        return true;
    }
    default:
        return false;
    }
}

void TFormLogGraph::selectEvent(int index)
{
    // The upper bound max(0, count - 1) keeps the clamp range valid when there are no events. With
    // 5 events, index 7 gives 4 and index -1 gives 0.
    m_current = std::clamp(index, 0, std::max(0, eventCount() - 1));
    LogSeries series;
    // With no events, m_current is 0 and is not below eventCount(). Nothing is drawn into the
    // series, and plot still refits the charts.
    if (m_current < eventCount())
        LogGraphData::drawEvent(m_events.at(m_current), m_flow.gas, series);
    plot(series);
    // The label counts from 1 for the user and shows 0 when there are no events.
    m_number->setText(QString::number(eventCount() > 0 ? m_current + 1 : 0));
    m_total->setText(QString::number(eventCount()));
    const bool first = m_current == 0;
    // With zero events, eventCount() - 1 is -1, so first and last are both true and all four
    // buttons are disabled.
    const bool last = m_current >= eventCount() - 1;
    m_firstButton->setEnabled(!first);
    m_previousButton->setEnabled(!first);
    m_nextButton->setEnabled(!last);
    m_lastButton->setEnabled(!last);
}

// Every series is passed by name to all three charts. The curve names added in the constructor
// must therefore match the names LogGraphData gives its series. Each chart is then fitted to its
// new data.
void TFormLogGraph::plot(const LogSeries &series)
{
    for (const AnalysisSeries *s : series.all())
        for (AnalysisChartView *chart : charts())
            chart->setCurveData(s->name(), *s);
    for (AnalysisChartView *chart : charts())
        chart->fitToData();
}
