// SPDX-License-Identifier: GPL-2.0-or-later
// The curves of the valve baseline graphs of one signature, or of the difference of two.
//
// Each point of a signature gives x (its time, or its setpoint on the setpoint axis) and the six
// curves: setpoint, position, port 1, port 2, thrust x force factor and balance pressure. The
// difference pairs the points by sample number (as many as both files have) and takes x from
// the first file. Markers go on every n-th sample, counted from 1, with n per curve.
#pragma once

#include "diagnostics/core/AnalysisSeries.h"

class TqnSignature;

struct ValveSeries
{
    /// Curve names: "Setpoint", "Position", ... followed by `suffix` ("" or "_2").
    explicit ValveSeries(const QString &suffix = QString());

    AnalysisSeries setpoint;
    AnalysisSeries position;
    AnalysisSeries port1;
    AnalysisSeries port2;
    AnalysisSeries thrust;
    AnalysisSeries balance;

    QList<const AnalysisSeries *> all() const;
};

/// Marker spacing of each curve (0: no markers).
struct ValveMarkerSteps
{
    int setpoint, position, port1, port2, thrust, balance;
};

class ValveBaselineAnalysis
{
public:
    static constexpr ValveMarkerSteps kStandardSteps{20, 25, 20, 20, 20, 20};
    static constexpr ValveMarkerSteps kSecondFileSteps{15, 35, 25, 30, 25, 25};
    static constexpr ValveMarkerSteps kDifferenceSteps{15, 35, 25, 30, 20, 20};

    /// Adds the curves of one signature to `out`.
    static void draw(const TqnSignature &signature, bool timeAxis, double forceFactor,
                     const ValveMarkerSteps &steps, ValveSeries &out);
    /// Adds file 1 - file 2 to `out`.
    static void difference(const TqnSignature &first, const TqnSignature &second, bool timeAxis,
                           double forceFactor, ValveSeries &out);
};
