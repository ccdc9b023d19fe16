// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormFriction.h"

#include "diagnostics/TFormFrictionReport.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/FigureTable.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "diagnostics/core/StepResponseMetrics.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnSignature.h"

#include <QHBoxLayout>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
// These are the name suffixes of the second pair's series and the difference series, e.g.
// "Increase_2" and "FrictionDiff".
const QString kSecond = QStringLiteral("_2");
const QString kDiff = QStringLiteral("Diff");
} // namespace

TFormFriction::TFormFriction(QWidget *parent)
    : TFormAnalysisGraph(parent)
{
    setObjectName(QStringLiteral("FormFriction"));
    setWindowTitle(QStringLiteral("Valve Position Response with Friction"));
    setHelpContext(HelpTopics::kFrictionGraph);
    AnalysisChartView *response = addChart(QStringLiteral("Valve Position Response with Friction"));
    AnalysisChartView *thrust = addChart(QStringLiteral("Thrust"));
    response->setAxes(QStringLiteral("Setpoint(%)"), QStringLiteral("Position(%)"),
                      QStringLiteral("Relative friction(psi)"));
    thrust->setAxes(QStringLiteral("Setpoint(%)"), QStringLiteral("psi"));
    // Each curve name is added three times: with no suffix for pair 1, with "_2", and with "Diff".
    // The third argument is true only for the unsuffixed group. The Friction curves alone get true
    // as the second argument.
    for (const QString &suffix : {QString(), kSecond, kDiff}) {
        const bool first = suffix.isEmpty();
        response->addCurve(QStringLiteral("Increase") + suffix, false, first);
        response->addCurve(QStringLiteral("Decrease") + suffix, false, first);
        response->addCurve(QStringLiteral("Friction") + suffix, true, first);
        thrust->addCurve(QStringLiteral("ThrustIncrease") + suffix, false, first);
        thrust->addCurve(QStringLiteral("ThrustDecrease") + suffix, false, first);
    }
    m_table = new FigureTable(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    // The response chart and the figure table share the top row 3:1. The thrust chart gets the
    // same height as that row.
    top->addWidget(response, 3);
    top->addWidget(m_table, 1);
    layout->addLayout(top, 1);
    layout->addWidget(thrust, 1);
}

// These indices follow the addChart order in the constructor: 0 is the response chart, 1 is the
// thrust chart.
AnalysisChartView *TFormFriction::responseChart() const { return charts().at(0); }
AnalysisChartView *TFormFriction::thrustChart() const { return charts().at(1); }

std::unique_ptr<TFormReport> TFormFriction::createReport() const
{
    auto report = std::make_unique<TFormFrictionReport>();
    report->setFiles(m_first, m_third);
    report->setFileNames(m_fileNames);
    report->setCharts(charts());
    // A figures list with at most one row is left out of the report.
    if (m_figures.size() > 1)
        report->setTable(QStringLiteral("Response Figures"), m_figures);
    return report;
}

void TFormFriction::plot(const FrictionSeries &series)
{
    // Every series is handed by name to both charts.
    for (const AnalysisSeries *s : series.all())
        for (AnalysisChartView *chart : charts())
            chart->setCurveData(s->name(), *s);
}

void TFormFriction::setGroupVisible(const QString &suffix, bool visible)
{
    for (const QString &name : {QStringLiteral("Increase"), QStringLiteral("Decrease"), QStringLiteral("Friction")})
        responseChart()->setCurveVisible(name + suffix, visible);
    for (const QString &name : {QStringLiteral("ThrustIncrease"), QStringLiteral("ThrustDecrease")})
        thrustChart()->setCurveVisible(name + suffix, visible);
}

// All three handled ids refit both charts afterwards. An unknown id returns false without
// refitting.
bool TFormFriction::showMessage(SystemMessage &message)
{
    AnalysisFiles &files = AnalysisFiles::shared();
    switch (message.id()) {
    case AnalysisMessage::FrictionStandard:
        // The signatures are taken out of AnalysisFiles as unique_ptrs and are destroyed when
        // standard() returns.
        standard(files.takeSignature(1), files.takeSignature(2));
        break;
    case AnalysisMessage::FrictionOverlay:
        overlay();
        break;
    case AnalysisMessage::FrictionDifference:
        // The difference is drawn only when overlay() succeeded. The pair groups are then hidden
        // and only the Diff group is shown.
        if (overlay()) {
            setGroupVisible(QString(), false);
            setGroupVisible(kSecond, false);
            setGroupVisible(kDiff, true);
            FrictionSeries diff(kDiff);
            FrictionAnalysis::difference(m_pair1, m_pair2, diff);
            plot(diff);
        }
        break;
    default:
        return false;
    }
    for (AnalysisChartView *chart : charts())
        chart->fitToData();
    return true;
}

bool TFormFriction::standard(std::unique_ptr<TqnSignature> increasing, std::unique_ptr<TqnSignature> decreasing)
{
    // If either file is missing, nothing is changed and the call returns false.
    if (!increasing || !decreasing)
        return false;
    m_first = SignatureReportItems::of(*increasing);
    m_fileNames = {increasing->FileName, decreasing->FileName};
    // The units come from the increasing file. Their factor is also applied to the second pair in
    // overlay().
    m_units = ForceUnits::of(*increasing);
    responseChart()->rightAxis()->setTitleText(m_units.frictionCaption);
    thrustChart()->leftAxis()->setTitleText(m_units.thrustCaption);
    // The pair is reset before analysing, so points from an earlier message do not remain.
    m_pair1 = FrictionSeries();
    FrictionAnalysis::analysePair(*increasing, *decreasing, m_units.factor, FrictionAnalysis::kFirstPairSteps, m_pair1);
    plot(m_pair1);
    // the pair's two one-way ramps give the ramp figures together
    m_figures = StepResponseMetrics::table(*increasing, decreasing.get());
    m_table->showRows(m_figures);
    return true;
}

bool TFormFriction::overlay()
{
    AnalysisFiles &files = AnalysisFiles::shared();
    // overlay() reloads pair 1 itself, so FrictionOverlay and FrictionDifference redraw both
    // pairs. Files 3 and 4 are taken out even when pair 1 fails.
    const bool first = standard(files.takeSignature(1), files.takeSignature(2));
    const std::unique_ptr<TqnSignature> increasing = files.takeSignature(3);
    const std::unique_ptr<TqnSignature> decreasing = files.takeSignature(4);
    if (!first || !increasing || !decreasing)
        return false;
    setGroupVisible(kSecond, true);
    // The third file's items are recorded only when its tag differs from the first file's.
    if (increasing->Tag() != m_first.tag)
        m_third = SignatureReportItems::of(*increasing);
    // The names are appended after the two that standard() just set, giving four.
    m_fileNames << increasing->FileName << decreasing->FileName;
    // The series is named with kSecond so its names match the "_2" curves.
    m_pair2 = FrictionSeries(kSecond);
    FrictionAnalysis::analysePair(*increasing, *decreasing, m_units.factor, FrictionAnalysis::kSecondPairSteps, m_pair2);
    plot(m_pair2);
    return true;
}
