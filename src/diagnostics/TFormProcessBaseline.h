// SPDX-License-Identifier: GPL-2.0-or-later
// "Process Baseline Test": the process side of a signature against setpoint or (wParam 1) time:
// Graph #1 upstream, downstream, pressure drop and flow; Graph #2 the pump curve (upstream
// against flow); Graph #3 the temperature. One signature, two overlaid, or file 1 - file 2.
// Takes signature 1 (and 2) from AnalysisFiles and frees them once drawn.
#pragma once

#include "diagnostics/TFormAnalysisGraph.h"
#include "diagnostics/core/SignatureReportItems.h"

class TqnSignature;
struct ProcessSeries;

class TFormProcessBaseline : public TFormAnalysisGraph
{
    Q_OBJECT
public:
    explicit TFormProcessBaseline(QWidget *parent = nullptr);

    AnalysisChartView *processChart() const;
    AnalysisChartView *pumpChart() const;
    AnalysisChartView *temperatureChart() const;
    const SignatureReportItems &firstFile() const { return m_first; }
    const SignatureReportItems &secondFile() const { return m_second; }

    QString reportTitle() const override { return QStringLiteral("Process Signature Report"); }
    std::unique_ptr<TFormReport> createReport() const override;

protected:
    bool showMessage(SystemMessage &message) override;
    void showEvent(QShowEvent *event) override;

private:
    void standard(const TqnSignature &signature, bool timeAxis);
    void setCaptions(const TqnSignature &signature, bool timeAxis);
    void plot(const ProcessSeries &series);
    void showSecond(bool visible);

    SignatureReportItems m_first;
    SignatureReportItems m_second;
};
