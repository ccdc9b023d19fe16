// SPDX-License-Identifier: GPL-2.0-or-later
// "Valve Baseline Test": the position response of one signature with its actuator port
// pressures (Graph #1), the actuator thrust (Graph #2) and the balance pressure (Graph #3); two
// signatures overlaid; or the difference file 1 - file 2. The horizontal axis is the setpoint or
// (wParam 1) the time. Takes signature 1 (and 2) from AnalysisFiles and frees them once drawn.
#pragma once

#include "diagnostics/TFormAnalysisGraph.h"
#include "diagnostics/core/ForceUnits.h"
#include "diagnostics/core/SignatureReportItems.h"

class FigureTable;
class TqnSignature;
struct ValveSeries;

class TFormValveBaseline : public TFormAnalysisGraph
{
    Q_OBJECT
public:
    explicit TFormValveBaseline(QWidget *parent = nullptr);

    AnalysisChartView *valveChart() const;
    AnalysisChartView *thrustChart() const;
    AnalysisChartView *balanceChart() const;
    const ForceUnits &forceUnits() const { return m_units; }
    /// The report items of file 1 and (when its tag differs) of the second file.
    const SignatureReportItems &firstFile() const { return m_first; }
    const SignatureReportItems &secondFile() const { return m_second; }

    QString reportTitle() const override { return QStringLiteral("Valve Signature Report"); }
    std::unique_ptr<TFormReport> createReport() const override;
    /// The response figures of file 1 (steps of a step test, or dead band and hysteresis of a
    /// ramp): first row the headings; shown beside the graphs and printed in the full report.
    const QList<QStringList> &responseFigures() const { return m_figures; }
    FigureTable *figuresTable() const { return m_table; }

protected:
    bool showMessage(SystemMessage &message) override;

private:
    void standard(const TqnSignature &signature, bool timeAxis);
    void overlay(const TqnSignature *first, const TqnSignature *second, bool timeAxis);
    void difference(const TqnSignature *first, const TqnSignature *second, bool timeAxis);
    void setCaptions(const TqnSignature &signature, bool timeAxis, const QString &valveLeftTimeCaption);
    void setTitles(const QString &valve, const QString &thrust, const QString &balance);
    void plot(const ValveSeries &series);
    void fitAll();
    void showFigures(const TqnSignature &signature, const TqnSignature *partner = nullptr);
    void keepSecond(const TqnSignature &second);

    ForceUnits m_units;
    SignatureReportItems m_first;
    SignatureReportItems m_second;
    QList<QStringList> m_figures;
    FigureTable *m_table = nullptr;
};
