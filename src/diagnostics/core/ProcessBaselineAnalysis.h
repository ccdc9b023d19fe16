// SPDX-License-Identifier: GPL-2.0-or-later
// The curves of the process baseline graphs of one signature, or of the difference of two.
//
// Each point gives x (its time, or its setpoint on the setpoint axis) and the process curves:
// upstream, downstream, flow, the pressure drop |upstream - downstream|, the pump curve
// (flow, upstream) and the temperature. The flow of a signature is its gas flow when its test
// flags mark a gas-flow totaliser, otherwise its liquid flow. The difference pairs the points by
// sample number (up to file 1's count, ending where file 2 has no such point), takes x and the
// flow choice from file 1. Markers go on every n-th sample, counted from 1.
#pragma once

#include "diagnostics/core/AnalysisSeries.h"

class TqnSignature;
struct TSignaturePoint;

struct ProcessSeries
{
    /// Curve names: "Upstream", "Downstream", "Pressure Drop", "Flow", "Upstream Pressure",
    /// "Temperature", each followed by `suffix` ("" or "_2").
    explicit ProcessSeries(const QString &suffix = QString());

    AnalysisSeries upstream;
    AnalysisSeries downstream;
    AnalysisSeries pressureDrop;
    AnalysisSeries flow;
    AnalysisSeries pumpCurve;
    AnalysisSeries temperature;

    QList<const AnalysisSeries *> all() const;
};

class ProcessBaselineAnalysis
{
public:
    static constexpr int kStandardStep = 15;
    static constexpr int kSecondFileStep = 20;
    static constexpr int kDifferenceStep = 15;

    /// The flow of a point: gas flow when `gas`, else liquid flow.
    static double flowOf(const TSignaturePoint &point, bool gas);
    /// The flow unit text of a signature (gas or liquid by its flags).
    static QString flowUnit(const TqnSignature &signature);

    /// Adds the curves of one signature to `out`, a marker on every `markerStep`-th sample.
    static void draw(const TqnSignature &signature, bool timeAxis, int markerStep, ProcessSeries &out);
    /// Adds file 1 - file 2 to `out`.
    static void difference(const TqnSignature &first, const TqnSignature &second, bool timeAxis,
                           ProcessSeries &out);
};
