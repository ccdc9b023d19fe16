// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/FrictionAnalysis.h"

#include "foundation/TqnSignature.h"

#include <algorithm>
#include <cmath>

namespace {
using P = TSignaturePoint;

/// Index of the first point whose x is at least `low`; the size when there is none.
int firstAtLeast(const AnalysisSeries &series, double low)
{
    const QList<QPointF> &points = series.points();
    for (int i = 0; i < points.size(); ++i)
        if (points.at(i).x() >= low)
            return i;
    return static_cast<int>(points.size());
}
} // namespace

FrictionSeries::FrictionSeries(const QString &suffix)
    : increase(QStringLiteral("Increase") + suffix), decrease(QStringLiteral("Decrease") + suffix),
      friction(QStringLiteral("Friction") + suffix), thrustIncrease(QStringLiteral("ThrustIncrease") + suffix),
      thrustDecrease(QStringLiteral("ThrustDecrease") + suffix)
{
}

QList<const AnalysisSeries *> FrictionSeries::all() const
{
    return {&increase, &decrease, &friction, &thrustIncrease, &thrustDecrease};
}

void FrictionAnalysis::analysePair(const TqnSignature &increasing, const TqnSignature &decreasing,
                                   double forceFactor, const FrictionMarkerSteps &steps, FrictionSeries &out)
{
    const int count = std::min(increasing.Count(), decreasing.Count());
    for (int k = 0; k < count; ++k) {
        const TSignaturePoint &a = increasing.Points()[static_cast<size_t>(k)];
        const TSignaturePoint &b = decreasing.Points()[static_cast<size_t>(k)];
        const int sample = k + 1;
        out.increase.add(a.Values[P::Cmd], a.Values[P::Pos], AnalysisSeries::markedFromOne(sample, steps.increase));
        out.decrease.add(b.Values[P::Cmd], b.Values[P::Pos], AnalysisSeries::markedFromOne(sample, steps.decrease));
        out.thrustIncrease.add(a.Values[P::Cmd], a.Values[P::Thrust] * forceFactor,
                               AnalysisSeries::markedFromOne(sample, steps.thrustIncrease));
        out.thrustDecrease.add(b.Values[P::Cmd], b.Values[P::Thrust] * forceFactor,
                               AnalysisSeries::markedFromOne(sample, steps.thrustDecrease));
    }
    friction(out.thrustIncrease, out.thrustDecrease, steps.friction, out.friction);
}

void FrictionAnalysis::friction(const AnalysisSeries &thrustIncrease, const AnalysisSeries &thrustDecrease,
                                int markerStep, AnalysisSeries &out)
{
    const QList<QPointF> &inc = thrustIncrease.points();
    const QList<QPointF> &dec = thrustDecrease.points();
    int i = firstAtLeast(thrustIncrease, kLowSetpoint);
    int j = firstAtLeast(thrustDecrease, kLowSetpoint);
    QList<QPointF> pairs;
    while (i < inc.size() && j < dec.size() && inc.at(i).x() < kHighSetpoint && dec.at(j).x() < kHighSetpoint) {
        pairs.append(QPointF((inc.at(i).x() + dec.at(j).x()) / 2.0, std::abs(inc.at(i).y() - dec.at(j).y()) / 2.0));
        ++i;
        ++j;
    }
    for (int p = 0; p < pairs.size(); ++p) {
        out.add(pairs.at(p).x(), pairs.at(p).y());
        if (AnalysisSeries::markedFromZero(p, markerStep) && p + 1 < pairs.size())
            out.addMarker(pairs.at(p + 1));
    }
}

void FrictionAnalysis::difference(const AnalysisSeries &first, const AnalysisSeries &second, int markerStep,
                                  AnalysisSeries &out)
{
    const int count = std::min(first.size(), second.size());
    for (int i = 0; i < count; ++i)
        out.add(first.at(i).x(), first.at(i).y() - second.at(i).y(), AnalysisSeries::markedFromZero(i, markerStep));
}

void FrictionAnalysis::difference(const FrictionSeries &first, const FrictionSeries &second, FrictionSeries &out)
{
    const FrictionMarkerSteps &s = kDifferenceSteps;
    difference(first.increase, second.increase, s.increase, out.increase);
    difference(first.decrease, second.decrease, s.decrease, out.decrease);
    difference(first.friction, second.friction, s.friction, out.friction);
    difference(first.thrustIncrease, second.thrustIncrease, s.thrustIncrease, out.thrustIncrease);
    difference(first.thrustDecrease, second.thrustDecrease, s.thrustDecrease, out.thrustDecrease);
}
