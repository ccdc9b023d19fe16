// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/ProcessBaselineAnalysis.h"

#include "foundation/TqnSignature.h"

#include <cmath>

namespace {
using P = TSignaturePoint;

// The time axis plots against time; otherwise the axis is the command (setpoint).
double xOf(const TSignaturePoint &p, bool timeAxis)
{
    return timeAxis ? p.Values[P::Time] : p.Values[P::Cmd];
}
} // namespace

ProcessSeries::ProcessSeries(const QString &suffix)
    : upstream(QStringLiteral("Upstream") + suffix), downstream(QStringLiteral("Downstream") + suffix),
      pressureDrop(QStringLiteral("Pressure Drop") + suffix), flow(QStringLiteral("Flow") + suffix),
      pumpCurve(QStringLiteral("Upstream Pressure") + suffix), temperature(QStringLiteral("Temperature") + suffix)
{
}

// Pointers into this object, valid only while it lives.
QList<const AnalysisSeries *> ProcessSeries::all() const
{
    return {&upstream, &downstream, &pressureDrop, &flow, &pumpCurve, &temperature};
}

double ProcessBaselineAnalysis::flowOf(const TSignaturePoint &point, bool gas)
{
    return gas ? point.Values[P::FlowW] : point.Values[P::FlowQ];
}

QString ProcessBaselineAnalysis::flowUnit(const TqnSignature &signature)
{
    return signature.UnitText(signature.GasFlow() ? TqnSignature::ufGasFlow : TqnSignature::ufLiquidFlow);
}

// One pass over the points in file order. Each point feeds all six series with the same marker
// flag, and the sample number is counted from 1 before the marker test.
void ProcessBaselineAnalysis::draw(const TqnSignature &signature, bool timeAxis, int markerStep, ProcessSeries &out)
{
    const bool gas = signature.GasFlow();
    int sample = 0;
    for (const TSignaturePoint &p : signature.Points()) {
        const bool marker = AnalysisSeries::markedFromOne(++sample, markerStep);
        const double x = xOf(p, timeAxis);
        const double up = p.Values[P::P1];
        const double down = p.Values[P::P2];
        const double flow = flowOf(p, gas);
        out.upstream.add(x, up, marker);
        out.downstream.add(x, down, marker);
        out.flow.add(x, flow, marker);
        // The drop is taken as an absolute value, so it is never negative whichever side is
        // higher.
        out.pressureDrop.add(x, std::fabs(up - down), marker);
        // The pump curve plots upstream pressure against flow, not against time or command.
        out.pumpCurve.add(flow, up, marker);
        out.temperature.add(x, p.Values[P::Temp], marker);
    }
}

void ProcessBaselineAnalysis::difference(const TqnSignature &first, const TqnSignature &second, bool timeAxis,
                                         ProcessSeries &out)
{
    // File 1's flags choose gas or liquid flow for both files, even if file 2's flags differ.
    const bool gas = first.GasFlow();
    // Pairs points by index and stops at the shorter signature.
    for (int k = 0; k < first.Count() && k < second.Count(); ++k) {
        const TSignaturePoint &a = first.Points()[static_cast<size_t>(k)];
        const TSignaturePoint &b = second.Points()[static_cast<size_t>(k)];
        const bool marker = AnalysisSeries::markedFromOne(k + 1, kDifferenceStep);
        const double x = xOf(a, timeAxis);
        const double up1 = a.Values[P::P1], up2 = b.Values[P::P1];
        const double down1 = a.Values[P::P2], down2 = b.Values[P::P2];
        const double flow1 = flowOf(a, gas);
        out.upstream.add(x, up1 - up2, marker);
        out.downstream.add(x, down1 - down2, marker);
        out.flow.add(x, flow1 - flowOf(b, gas), marker);
        // The absolute value of the change in drop, not the change of the absolute drops. For
        // example, drops of 3 and 5 give 2.
        out.pressureDrop.add(x, std::fabs((up1 - down1) - (up2 - down2)), marker);
        // The x value is file 1's flow, and y is the upstream difference.
        out.pumpCurve.add(flow1, up1 - up2, marker);
        // Converting file 1's value to double makes the subtraction run in double.
        out.temperature.add(x, double(a.Values[P::Temp]) - b.Values[P::Temp], marker);
    }
}
