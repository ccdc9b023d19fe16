// SPDX-License-Identifier: GPL-2.0-or-later
// "Valve Baseline Test": the position response of one signature with its actuator port
// pressures (Graph #1), the actuator thrust (Graph #2) and the balance pressure (Graph #3); two
// signatures overlaid; or the difference file 1 - file 2. The horizontal axis is the setpoint or
// (wParam 1) the time. Takes signature 1 (and 2) from AnalysisFiles and frees them once drawn.
#pragma once

#include "diagnostics/TFormAnalysisGraph.h"
#include "diagnostics/core/ForceUnits.h"
#include "diagnostics/core/SignatureReportItems.h"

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
    QStringList reportLines() const override;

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
    void keepSecond(const TqnSignature &second);

    ForceUnits m_units;
    SignatureReportItems m_first;
    SignatureReportItems m_second;
};
