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
//  - Settled: the response has settled when its last sample is inside the band of +/- 2 % of
//    |yf - y0| around yf, the positions of the tail spread no wider than that band, and the tail
//    drifts (its least-squares slope times its duration) by no more than kSettledDrift of
//    |yf - y0|. A response that has not settled has not reached its final value: it has no
//    overshoot and no settling time (NaN; the tables say "not settled").
//  - Settling time: time from the step until the response last enters the band of +/- 2 % of
//    |yf - y0| around yf (interpolated).
//  - Ramp: the opening curve (command rising) and the closing curve (command falling) are
//    compared over their common command range: hysteresis is the largest position difference at
//    equal command. The dead band at a reversal is the command travel after the reversal before
//    the position has moved by kDeadBandThreshold % in the new direction.
//  - A device ramp runs one way; two ramps of the same valve (same tag) in opposite directions
//    make a pair: the rising one followed by the falling one, reversing where they meet, gives
//    both figures. A ramp without either figure has no table at all (no empty rows).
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
    bool settled = true;     ///< false: the response still moves at the end of the step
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
    static constexpr double kSettledDrift = 0.0025;   ///< of the position change, over the tail

    static QList<StepMetrics> steps(const TqnSignature &signature);
    static RampMetrics ramp(const TqnSignature &signature);
    /// The figures of two one-way ramps of the same valve in opposite directions; no figures
    /// (NaN hysteresis, no dead band) when they are no such pair.
    static RampMetrics rampPair(const TqnSignature &first, const TqnSignature &second);
    /// +1 for a ramp whose command ends higher than it starts, -1 lower, 0 neither.
    static int rampDirection(const TqnSignature &signature);
    /// "not settled": the text in place of the overshoot and settling time of such a step.
    static QString notSettled();

    /// Table of the figures: the heading and one row per step (or per ramp figure), values in
    /// the locale-independent number format.
    static QStringList stepHeading();
    static QStringList stepRow(const StepMetrics &m);
    /// Rows "Hysteresis", value and "Dead band n", value for a ramp; none without either figure.
    static QList<QStringList> rampRows(const RampMetrics &m);
    /// All rows of a signature: step heading + steps, or ramp rows, by the test kind. A one-way
    /// ramp takes its figures from the pair with `partner` (a second file open beside it).
    static QList<QStringList> table(const TqnSignature &signature, const TqnSignature *partner = nullptr);
};
