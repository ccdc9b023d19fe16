// SPDX-License-Identifier: GPL-2.0-or-later
// The figures read from a valve signature's response: per step of a step test the step size,
// dead time, T63, T86, overshoot and settling time; for a ramp test the dead band at each
// reversal of the command and the hysteresis between the opening and the closing curve.
// Definitions (docs/diagnostics.md, "Response metrics"):
//  - A step starts at the first sample whose command differs from the previous sample's by more
//    than kStepThreshold %; it lasts until the next step or the end of the test.
//  - y0 is the position at the last sample before the step; yf the mean position over the tail of
//    the step: its last tenth, at least its last 3 samples; the response is (y - y0)/(yf - y0).
//  - Dead time, T63, T86: time from the step until the response first reaches 2 %, 63.2 % and
//    86.5 % (linear interpolation between samples).
//  - Overshoot: the largest excursion beyond yf in the step's direction, in % of |yf - y0|.
//  - Settling time: time from the step until the response last enters the band of +/- 2 % of
//    |yf - y0| around yf (interpolated); NaN when the step is still moving at its end (the
//    positions of its tail spread wider than that band).
//  - Ramp: the opening curve (command rising) and the closing curve (command falling) are
//    compared over their common command range: hysteresis is the largest position difference at
//    equal command. The dead band at a reversal is the command travel after the reversal before
//    the position has moved by kDeadBandThreshold % in the new direction.
// Figures that cannot be measured (no response, a reversal without movement) are NaN.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TqnSignature;

struct StepMetrics
{
    int step = 0;           ///< from 1
    double startTime = 0;   ///< s
    double fromCommand = 0; ///< %
    double toCommand = 0;   ///< %
    double size = 0;        ///< %, signed
    double deadTime = 0;    ///< s
    double t63 = 0;         ///< s
    double t86 = 0;         ///< s
    double overshoot = 0;   ///< % of the position change
    double settlingTime = 0; ///< s
};

struct RampMetrics
{
    QList<double> deadBands; ///< %, one per reversal of the command
    double hysteresis = 0;   ///< %, NaN without both curves
    bool hasOpening = false;
    bool hasClosing = false;
};

class StepResponseMetrics
{
public:
    static constexpr double kStepThreshold = 0.5;     ///< % command change that makes a step
    static constexpr double kDeadTimeFraction = 0.02;
    static constexpr double kT63Fraction = 0.632;
    static constexpr double kT86Fraction = 0.865;
    static constexpr double kSettlingBand = 0.02;
    static constexpr int kTailSamples = 3;
    static constexpr double kDeadBandThreshold = 0.5; ///< % position movement after a reversal

    static QList<StepMetrics> steps(const TqnSignature &signature);
    static RampMetrics ramp(const TqnSignature &signature);

    /// Table of the figures: the heading and one row per step (or per ramp figure), values in
    /// the locale-independent number format.
    static QStringList stepHeading();
    static QStringList stepRow(const StepMetrics &m);
    /// Rows "Hysteresis", value and "Dead band n", value for a ramp.
    static QList<QStringList> rampRows(const RampMetrics &m);
    /// All rows of a signature: step heading + steps, or ramp rows, by the test kind.
    static QList<QStringList> table(const TqnSignature &signature);
};
