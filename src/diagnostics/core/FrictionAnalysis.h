// SPDX-License-Identifier: GPL-2.0-or-later
// The friction analysis of a pair of ramp tests: one with rising setpoint, one with falling.
//
// The k-th points of both files are taken together (as many as both files have): position
// against setpoint into Increase and Decrease, thrust x force factor against setpoint into
// ThrustIncrease and ThrustDecrease. The friction curve then walks both ordered thrust lists by
// rank, each from its first point at or above 10 % setpoint, while both setpoints stay below
// 90 %: x = the mean of the two setpoints, y = half the absolute thrust difference (half the
// hysteresis). The points are matched by rank, not by equal setpoint.
//
// The difference of two pairs subtracts the second pair's curves from the first's index by
// index (as long as both have the point), with x from the first pair.
#pragma once

#include "diagnostics/core/AnalysisSeries.h"

class TqnSignature;

struct FrictionSeries
{
    /// Curve names "Increase", "Decrease", "Friction", "ThrustIncrease", "ThrustDecrease",
    /// followed by `suffix` ("", "_2" or "Diff").
    explicit FrictionSeries(const QString &suffix = QString());

    AnalysisSeries increase;
    AnalysisSeries decrease;
    AnalysisSeries friction;
    AnalysisSeries thrustIncrease;
    AnalysisSeries thrustDecrease;

    QList<const AnalysisSeries *> all() const;
};

/// Marker spacing of each curve. For the friction curve the marker of the n-th pair is drawn at
/// the point of the pair after it.
struct FrictionMarkerSteps
{
    int increase, decrease, friction, thrustIncrease, thrustDecrease;
};

class FrictionAnalysis
{
public:
    static constexpr FrictionMarkerSteps kFirstPairSteps{15, 25, 20, 15, 25};
    static constexpr FrictionMarkerSteps kSecondPairSteps{20, 30, 25, 20, 30};
    static constexpr FrictionMarkerSteps kDifferenceSteps{20, 25, 15, 15, 30};
    static constexpr double kLowSetpoint = 10.0;
    static constexpr double kHighSetpoint = 90.0;

    /// Fills `out` from an increasing and a decreasing test.
    static void analysePair(const TqnSignature &increasing, const TqnSignature &decreasing, double forceFactor,
                            const FrictionMarkerSteps &steps, FrictionSeries &out);
    /// The friction curve of two ordered thrust curves (appended to `friction`).
    static void friction(const AnalysisSeries &thrustIncrease, const AnalysisSeries &thrustDecrease,
                         int markerStep, AnalysisSeries &friction);
    /// first - second, curve by curve.
    static void difference(const FrictionSeries &first, const FrictionSeries &second, FrictionSeries &out);
    /// One curve's difference, index by index.
    static void difference(const AnalysisSeries &first, const AnalysisSeries &second, int markerStep,
                           AnalysisSeries &out);
};
