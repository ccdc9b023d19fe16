// SPDX-License-Identifier: GPL-2.0-or-later
// The friction graphs: the position response of a ramp-open and a ramp-close test against the
// setpoint with the friction curve derived from their thrusts (Graph #1), and both thrusts
// (Graph #2); for one pair (files 1 and 2), two pairs overlaid (3 and 4 as the second), or the
// difference pair 1 - pair 2. Takes the signatures from AnalysisFiles and frees them once drawn.
#pragma once

#include "diagnostics/TFormAnalysisGraph.h"
#include "diagnostics/core/ForceUnits.h"
#include "diagnostics/core/FrictionAnalysis.h"
#include "diagnostics/core/SignatureReportItems.h"

#include <memory>

class FigureTable;
class TqnSignature;

class TFormFriction : public TFormAnalysisGraph
{
    Q_OBJECT
public:
    explicit TFormFriction(QWidget *parent = nullptr);

    AnalysisChartView *responseChart() const;
    AnalysisChartView *thrustChart() const;
    const ForceUnits &forceUnits() const { return m_units; }
    const SignatureReportItems &firstFile() const { return m_first; }
    const SignatureReportItems &thirdFile() const { return m_third; }
    /// File names of the pairs: files 1, 2 (and 3, 4).
    const QStringList &fileNames() const { return m_fileNames; }
    /// The ramp figures of the first pair (hysteresis, dead band), beside the response graph.
    FigureTable *figuresTable() const { return m_table; }

    QString reportTitle() const override { return QStringLiteral("Friction Report"); }
    std::unique_ptr<TFormReport> createReport() const override;

protected:
    bool showMessage(SystemMessage &message) override;

private:
    bool standard(std::unique_ptr<TqnSignature> increasing, std::unique_ptr<TqnSignature> decreasing);
    bool overlay();
    void plot(const FrictionSeries &series);
    void setGroupVisible(const QString &suffix, bool visible);

    ForceUnits m_units;
    SignatureReportItems m_first;
    SignatureReportItems m_third;
    QStringList m_fileNames;
    QList<QStringList> m_figures;
    FigureTable *m_table = nullptr;
    FrictionSeries m_pair1;
    FrictionSeries m_pair2{QStringLiteral("_2")};
};
