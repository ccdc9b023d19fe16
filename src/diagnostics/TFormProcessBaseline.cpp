// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormProcessBaseline.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/TFormSigReports.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "diagnostics/core/ProcessBaselineAnalysis.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnSignature.h"

#include <QHBoxLayout>
#include <QLineSeries>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
// Bottom axis title for the setpoint view. setCaptions swaps it for kTimeAxis on the process and
// temperature charts when the time axis is chosen.
const QString kSetpointAxis = QStringLiteral("Setpoint %");
const QString kTimeAxis = QStringLiteral("Time(seconds)");
// Suffix on the second file's curve names. ProcessSeries(kSecond) names the second file's series
// with it, and showSecond finds those curves by this ending.
const QString kSecond = QStringLiteral("_2");
} // namespace

TFormProcessBaseline::TFormProcessBaseline(QWidget *parent)
    : TFormAnalysisGraph(parent)
{
    setObjectName(QStringLiteral("FormProcessBaseline"));
    setWindowTitle(QStringLiteral("Process Baseline Test"));
    setHelpContext(HelpTopics::kProcessGraph);
    // The chart order (process, pump, temperature) is what processChart, pumpChart and
    // temperatureChart read through charts().at.
    AnalysisChartView *process = addChart(QStringLiteral("Process Signature"));
    AnalysisChartView *pump = addChart(QStringLiteral("Pump Curve"));
    AnalysisChartView *temperature = addChart(QStringLiteral("Temperature"));

    process->setAxes(kSetpointAxis, QStringLiteral("Pressure ()"), QStringLiteral("Flow ()"));
    pump->setAxes(QStringLiteral("Flow ()"), QStringLiteral("Pressure ()"));
    temperature->setAxes(kSetpointAxis, QStringLiteral("Temperature ()"));
    // Each curve is added twice: without a suffix for file 1 and with "_2" for file 2. The third
    // argument is true only for file 1's curves. showSecond(true) later turns the "_2" curves on
    // for an overlay.
    for (const QString &suffix : {QString(), kSecond}) {
        const bool first = suffix.isEmpty();
        process->addCurve(QStringLiteral("Upstream") + suffix, false, first);
        process->addCurve(QStringLiteral("Downstream") + suffix, false, first);
        process->addCurve(QStringLiteral("Pressure Drop") + suffix, false, first);
        process->addCurve(QStringLiteral("Flow") + suffix, true, first);
        pump->addCurve(QStringLiteral("Upstream Pressure") + suffix, false, first);
        temperature->addCurve(QStringLiteral("Temperature") + suffix, false, first);
    }

    // The process chart takes the full width on top. The pump and temperature charts sit side by
    // side below it, and the two rows get equal stretch.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(process, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pump, 1);
    bottom->addWidget(temperature, 1);
    layout->addLayout(bottom, 1);
}

AnalysisChartView *TFormProcessBaseline::processChart() const { return charts().at(0); }
AnalysisChartView *TFormProcessBaseline::pumpChart() const { return charts().at(1); }
AnalysisChartView *TFormProcessBaseline::temperatureChart() const { return charts().at(2); }

// m_second stays empty unless an overlay or difference loaded a second file whose tag differs from
// the first.
std::unique_ptr<TFormReport> TFormProcessBaseline::createReport() const
{
    auto report = std::make_unique<TFormSigReports>();
    report->setFiles(m_first, m_second);
    report->setCharts(charts());
    return report;
}

void TFormProcessBaseline::showEvent(QShowEvent *event)
{
    TFormAnalysisGraph::showEvent(event);
    // the analysis tree keeps the keyboard while the graphs are shown
    if (QWidget *w = window())
        if (auto *tree = w->findChild<QTreeWidget *>())
            tree->setFocus();
}

bool TFormProcessBaseline::showMessage(SystemMessage &message)
{
    // wParam 1 selects a time bottom axis. Any other value keeps setpoint percent.
    const bool timeAxis = message.wParam == 1;
    AnalysisFiles &files = AnalysisFiles::shared();
    switch (message.id()) {
    case AnalysisMessage::ProcessStandard: {
        // takeSignature hands over ownership, so each signature is freed when its case ends.
        const std::unique_ptr<TqnSignature> first = files.takeSignature(1);
        if (first)
            standard(*first, timeAxis);
        break;
    }
    case AnalysisMessage::ProcessOverlay: {
        const std::unique_ptr<TqnSignature> first = files.takeSignature(1);
        const std::unique_ptr<TqnSignature> second = files.takeSignature(2);
        // The overlay titles are set even when neither file could be taken.
        processChart()->chart()->setTitle(QStringLiteral("Process Signature Overlay"));
        pumpChart()->chart()->setTitle(QStringLiteral("Pump Curve Overlay"));
        temperatureChart()->chart()->setTitle(QStringLiteral("Temperature Overlay"));
        if (first)
            standard(*first, timeAxis);
        if (second) {
            // When the second signature's tag equals the first's, m_second is left as it was, so
            // the report gets no separate second file from this message.
            if (second->Tag() != m_first.tag)
                m_second = SignatureReportItems::of(*second);
            // The second file is drawn into the "_2" curves with kSecondFileStep instead of
            // kStandardStep.
            ProcessSeries series(kSecond);
            ProcessBaselineAnalysis::draw(*second, timeAxis, ProcessBaselineAnalysis::kSecondFileStep, series);
            plot(series);
            showSecond(true);
        }
        break;
    }
    // The difference view takes its captions from file 1 only and draws one unsuffixed series from
    // both files. Nothing is drawn when either file is missing.
    case AnalysisMessage::ProcessDifference: {
        const std::unique_ptr<TqnSignature> first = files.takeSignature(1);
        const std::unique_ptr<TqnSignature> second = files.takeSignature(2);
        if (first) {
            m_first = SignatureReportItems::of(*first);
            setCaptions(*first, timeAxis);
            if (second) {
                if (second->Tag() != m_first.tag)
                    m_second = SignatureReportItems::of(*second);
                ProcessSeries series;
                ProcessBaselineAnalysis::difference(*first, *second, timeAxis, series);
                plot(series);
            }
        }
        break;
    }
    default:
        return false;
    }
    // Only the handled cases reach this point, since default returns first. Every chart is
    // refitted once after all drawing.
    for (AnalysisChartView *chart : charts())
        chart->fitToData();
    return true;
}

// The pump chart's bottom axis always shows flow. Only the process and temperature bottom axes
// follow the setpoint-or-time choice.
void TFormProcessBaseline::setCaptions(const TqnSignature &signature, bool timeAxis)
{
    const QString pressure = QStringLiteral("Pressure (") + signature.UnitText(TqnSignature::ufProcessPressure) + u')';
    const QString flow = QStringLiteral("Flow (") + ProcessBaselineAnalysis::flowUnit(signature) + u')';
    processChart()->leftAxis()->setTitleText(pressure);
    processChart()->rightAxis()->setTitleText(flow);
    pumpChart()->bottomAxis()->setTitleText(flow);
    pumpChart()->leftAxis()->setTitleText(pressure);
    temperatureChart()->leftAxis()->setTitleText(QStringLiteral("Temperature (") +
                                                 signature.UnitText(TqnSignature::ufProcessTemperature) + u')');
    const QString x = timeAxis ? kTimeAxis : kSetpointAxis;
    processChart()->bottomAxis()->setTitleText(x);
    temperatureChart()->bottomAxis()->setTitleText(x);
}

// m_first is set before any drawing, so the overlay's tag comparison sees file 1's tag.
void TFormProcessBaseline::standard(const TqnSignature &signature, bool timeAxis)
{
    m_first = SignatureReportItems::of(signature);
    setCaptions(signature, timeAxis);
    ProcessSeries series;
    ProcessBaselineAnalysis::draw(signature, timeAxis, ProcessBaselineAnalysis::kStandardStep, series);
    plot(series);
}

// Unlike the logger's plot, this one does not refit. showMessage refits after every drawing step
// of a message.
void TFormProcessBaseline::plot(const ProcessSeries &series)
{
    for (const AnalysisSeries *s : series.all())
        for (AnalysisChartView *chart : charts())
            chart->setCurveData(s->name(), *s);
}

// The "_2" curves are found by their name suffix on every chart.
void TFormProcessBaseline::showSecond(bool visible)
{
    for (AnalysisChartView *chart : charts())
        for (QLineSeries *curve : chart->curves())
            if (curve->objectName().endsWith(kSecond))
                chart->setCurveVisible(curve->objectName(), visible);
}
