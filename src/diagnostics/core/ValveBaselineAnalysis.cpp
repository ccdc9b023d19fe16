// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/ValveBaselineAnalysis.h"

#include "foundation/TqnSignature.h"

#include <algorithm>

namespace {
using P = TSignaturePoint;

/// The six values a point contributes, in the order setpoint, position, port 1, port 2, thrust
/// (already times the factor), balance.
struct Values
{
    double v[6];
};

Values valuesOf(const TSignaturePoint &p, double factor)
{
    return {{p.Values[P::Cmd], p.Values[P::Pos], p.Values[P::Port1], p.Values[P::Port2],
             p.Values[P::Thrust] * factor, p.Values[P::Balance]}};
}

void addAll(ValveSeries &out, double x, const Values &values, int sample, const ValveMarkerSteps &s)
{
    AnalysisSeries *series[6] = {&out.setpoint, &out.position, &out.port1, &out.port2, &out.thrust, &out.balance};
    const int steps[6] = {s.setpoint, s.position, s.port1, s.port2, s.thrust, s.balance};
    for (int i = 0; i < 6; ++i)
        series[i]->add(x, values.v[i], AnalysisSeries::markedFromOne(sample, steps[i]));
}
} // namespace

ValveSeries::ValveSeries(const QString &suffix)
    : setpoint(QStringLiteral("Setpoint") + suffix), position(QStringLiteral("Position") + suffix),
      port1(QStringLiteral("Port1") + suffix), port2(QStringLiteral("Port2") + suffix),
      thrust(QStringLiteral("Thrust") + suffix), balance(QStringLiteral("Balance") + suffix)
{
}

QList<const AnalysisSeries *> ValveSeries::all() const
{
    return {&setpoint, &position, &port1, &port2, &thrust, &balance};
}

void ValveBaselineAnalysis::draw(const TqnSignature &signature, bool timeAxis, double forceFactor,
                                 const ValveMarkerSteps &steps, ValveSeries &out)
{
    int sample = 0;
    for (const TSignaturePoint &p : signature.Points()) {
        ++sample;
        const double x = timeAxis ? p.Values[P::Time] : p.Values[P::Cmd];
        addAll(out, x, valuesOf(p, forceFactor), sample, steps);
    }
}

void ValveBaselineAnalysis::difference(const TqnSignature &first, const TqnSignature &second, bool timeAxis,
                                       double forceFactor, ValveSeries &out)
{
    const int count = std::min(first.Count(), second.Count());
    for (int k = 0; k < count; ++k) {
        const TSignaturePoint &a = first.Points()[static_cast<size_t>(k)];
        const TSignaturePoint &b = second.Points()[static_cast<size_t>(k)];
        const Values va = valuesOf(a, forceFactor);
        const Values vb = valuesOf(b, forceFactor);
        Values d;
        for (int i = 0; i < 6; ++i)
            d.v[i] = va.v[i] - vb.v[i];
        addAll(out, timeAxis ? a.Values[P::Time] : a.Values[P::Cmd], d, k + 1, kDifferenceSteps);
    }
}
