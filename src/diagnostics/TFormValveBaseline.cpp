// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormValveBaseline.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/FigureTable.h"
#include "diagnostics/TFormVlvReport.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "diagnostics/core/StepResponseMetrics.h"
#include "diagnostics/core/ValveBaselineAnalysis.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnSignature.h"

#include <QHBoxLayout>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
// Caption of the horizontal axis of all three charts when it runs on the setpoint; setCaptions()
// replaces it with kTimeAxis when the time axis is chosen.
const QString kSetpointAxis = QStringLiteral("Setpoint(%)");
const QString kTimeAxis = QStringLiteral("Time(seconds)");
// Fixed left range of the valve chart: 12.5 points beyond 0 and beyond 100 on each side, so the
// whole 0..100 position span stays visible with margin; difference() releases this range.
constexpr double kPositionMin = -12.5;
constexpr double kPositionMax = 112.5;
} // namespace

// The three charts must be added in this order, because valveChart(), thrustChart() and
// balanceChart() read them back from charts() at indices 0, 1 and 2.
TFormValveBaseline::TFormValveBaseline(QWidget *parent)
    : TFormAnalysisGraph(parent)
{
    setObjectName(QStringLiteral("FormValveBaseline"));
    setWindowTitle(QStringLiteral("Valve Baseline Test"));
    setHelpContext(HelpTopics::kValveGraph);
    AnalysisChartView *valve = addChart(QStringLiteral("Valve Signature"));
    AnalysisChartView *thrust = addChart(QStringLiteral("Thrust"));
    AnalysisChartView *balance = addChart(QStringLiteral("Balance Pressure"));

    valve->setAxes(kSetpointAxis, QStringLiteral("Position (%)"), QStringLiteral("Port 1/Port 2 ()"));
    valve->fixLeftRange(kPositionMin, kPositionMax);
    // The first pass adds file 1's curves; the second adds the same curves with suffix "_2" for a
    // second file, which overlay() later makes visible. The third argument is true only for file
    // 1's Position, Port1 and Port2 curves.
    for (const QString &suffix : {QString(), QStringLiteral("_2")}) {
        const bool first = suffix.isEmpty();
        valve->addCurve(QStringLiteral("Position") + suffix, false, first);
        valve->addCurve(QStringLiteral("Setpoint") + suffix, false, false);
        valve->addCurve(QStringLiteral("Port1") + suffix, true, first);
        valve->addCurve(QStringLiteral("Port2") + suffix, true, first);
    }
    thrust->setAxes(kSetpointAxis, QStringLiteral("psi"));
    thrust->addCurve(QStringLiteral("Thrust"));
    thrust->addCurve(QStringLiteral("Thrust_2"), false, false);
    balance->setAxes(kSetpointAxis, QString());
    balance->addCurve(QStringLiteral("Balance"));
    balance->addCurve(QStringLiteral("Balance_2"), false, false);

    m_table = new FigureTable(this);

    // Top row: valve chart and figure table at 3:1 width. Bottom row: thrust and balance charts at
    // equal width. Both rows get equal height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(valve, 3);
    top->addWidget(m_table, 1);
    layout->addLayout(top, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(thrust, 1);
    bottom->addWidget(balance, 1);
    layout->addLayout(bottom, 1);
}

// Indices follow the addChart() order in the constructor.
AnalysisChartView *TFormValveBaseline::valveChart() const { return charts().at(0); }
AnalysisChartView *TFormValveBaseline::thrustChart() const { return charts().at(1); }
AnalysisChartView *TFormValveBaseline::balanceChart() const { return charts().at(2); }

// The figure table goes into the report only when it has more than its heading row. Its title ends
// with the last path part of file 1's name, so "data/v1.sig" gives "Response Figures (v1.sig)".
std::unique_ptr<TFormReport> TFormValveBaseline::createReport() const
{
    auto report = std::make_unique<TFormVlvReport>();
    report->setFiles(m_first, m_second);
    report->setCharts(charts());
    if (m_figures.size() > 1)
        report->setTable(QStringLiteral("Response Figures (") + m_first.fileName.section(u'/', -1) + u')', m_figures);
    return report;
}

// Any wParam other than 1 means the setpoint axis. takeSignature() hands over ownership, so each
// signature is freed when its case ends, after it is drawn. fitAll() runs even when no signature
// was taken. Message ids not handled here return false.
bool TFormValveBaseline::showMessage(SystemMessage &message)
{
    const bool timeAxis = message.wParam == 1;
    AnalysisFiles &files = AnalysisFiles::shared();
    switch (message.id()) {
    case AnalysisMessage::ValveStandard: {
        const std::unique_ptr<TqnSignature> first = files.takeSignature(1);
        if (first)
            standard(*first, timeAxis);
        fitAll();
        return true;
    }
    // Either pointer may be null; overlay() and difference() draw whatever part they can.
    case AnalysisMessage::ValveOverlay: {
        const std::unique_ptr<TqnSignature> first = files.takeSignature(1);
        const std::unique_ptr<TqnSignature> second = files.takeSignature(2);
        overlay(first.get(), second.get(), timeAxis);
        fitAll();
        return true;
    }
    case AnalysisMessage::ValveDifference: {
        const std::unique_ptr<TqnSignature> first = files.takeSignature(1);
        const std::unique_ptr<TqnSignature> second = files.takeSignature(2);
        difference(first.get(), second.get(), timeAxis);
        fitAll();
        return true;
    }
    default:
        return false;
    }
}

void TFormValveBaseline::setTitles(const QString &valve, const QString &thrust, const QString &balance)
{
    valveChart()->chart()->setTitle(valve);
    thrustChart()->chart()->setTitle(thrust);
    balanceChart()->chart()->setTitle(balance);
}

// Stores m_units, whose factor the later draw calls use, so this must run before
// ValveBaselineAnalysis draws. Without the time axis, only the pressure and thrust captions change
// and the bottom-axis titles are left as they are.
void TFormValveBaseline::setCaptions(const TqnSignature &signature, bool timeAxis, const QString &valveLeftTimeCaption)
{
    m_units = ForceUnits::of(signature);
    const QString unit = signature.UnitText(TqnSignature::ufActuatorPressure);
    valveChart()->rightAxis()->setTitleText(QStringLiteral("Port 1/Port 2 (") + unit + u')');
    thrustChart()->leftAxis()->setTitleText(m_units.thrustCaption);
    balanceChart()->leftAxis()->setTitleText(unit);
    if (timeAxis) {
        for (AnalysisChartView *chart : charts())
            chart->bottomAxis()->setTitleText(kTimeAxis);
        valveChart()->leftAxis()->setTitleText(valveLeftTimeCaption);
    }
}

// Every series is offered to all three charts by its name. The curve names each chart added in the
// constructor decide where a series shows.
void TFormValveBaseline::plot(const ValveSeries &series)
{
    for (const AnalysisSeries *s : series.all())
        for (AnalysisChartView *chart : charts())
            chart->setCurveData(s->name(), *s);
}

// The setpoint curve is shown only on the time axis. Figures are computed from this signature
// alone, with no partner.
void TFormValveBaseline::standard(const TqnSignature &signature, bool timeAxis)
{
    m_first = SignatureReportItems::of(signature);
    valveChart()->setCurveVisible(QStringLiteral("Setpoint"), false);
    setCaptions(signature, timeAxis, QStringLiteral("Position/Setpoint (%)"));
    if (timeAxis)
        valveChart()->setCurveVisible(QStringLiteral("Setpoint"), true);
    ValveSeries series;
    ValveBaselineAnalysis::draw(signature, timeAxis, m_units.factor, ValveBaselineAnalysis::kStandardSteps, series);
    plot(series);
    showFigures(signature);
}

void TFormValveBaseline::showFigures(const TqnSignature &signature, const TqnSignature *partner)
{
    m_figures = StepResponseMetrics::table(signature, partner);
    m_table->showRows(m_figures);
}

// A second file with the same tag as file 1 leaves m_second as it was.
void TFormValveBaseline::keepSecond(const TqnSignature &second)
{
    if (second.Tag() != m_first.tag)
        m_second = SignatureReportItems::of(second);
}

// The titles are set first because standard() does not touch them. Both setpoint curves start
// hidden, and standard() and the "_2" step below show them again only on the time axis.
void TFormValveBaseline::overlay(const TqnSignature *first, const TqnSignature *second, bool timeAxis)
{
    setTitles(QStringLiteral("Valve Signature Overlay"), QStringLiteral("Thrust Overlay"),
              QStringLiteral("Balance Overlay"));
    valveChart()->setCurveVisible(QStringLiteral("Setpoint"), false);
    valveChart()->setCurveVisible(QStringLiteral("Setpoint_2"), false);
    if (first)
        standard(*first, timeAxis);
    if (!second)
        return;
    keepSecond(*second);
    // two one-way ramps of the valve in opposite directions give the ramp figures together
    if (first)
        showFigures(*first, second);
    // The "_2" suffix sends the second file's series to the "_2" curves added in the constructor.
    ValveSeries series(QStringLiteral("_2"));
    ValveBaselineAnalysis::draw(*second, timeAxis, m_units.factor, ValveBaselineAnalysis::kSecondFileSteps, series);
    plot(series);
    valveChart()->setCurveVisible(QStringLiteral("Setpoint_2"), timeAxis);
    for (const QString &name : {QStringLiteral("Position_2"), QStringLiteral("Port1_2"), QStringLiteral("Port2_2")})
        valveChart()->setCurveVisible(name, true);
    thrustChart()->setCurveVisible(QStringLiteral("Thrust_2"), true);
    balanceChart()->setCurveVisible(QStringLiteral("Balance_2"), true);
}

// The left range is released before the null checks, so it stays released even when no file is
// given. A missing second file leaves the captions set but draws nothing.
void TFormValveBaseline::difference(const TqnSignature *first, const TqnSignature *second, bool timeAxis)
{
    setTitles(QStringLiteral("Valve Signature Difference"), QStringLiteral("Thrust Difference"),
              QStringLiteral("Balance Pressure Difference"));
    valveChart()->releaseLeftRange();
    if (!first)
        return;
    m_first = SignatureReportItems::of(*first);
    setCaptions(*first, timeAxis, QStringLiteral("Setpoint/Position %"));
    valveChart()->setCurveVisible(QStringLiteral("Setpoint"), timeAxis);
    if (!second)
        return;
    keepSecond(*second);
    ValveSeries series;
    // The difference file 1 - file 2 is drawn into the unsuffixed curves.
    ValveBaselineAnalysis::difference(*first, *second, timeAxis, m_units.factor, series);
    plot(series);
}

void TFormValveBaseline::fitAll()
{
    for (AnalysisChartView *chart : charts())
        chart->fitToData();
}
