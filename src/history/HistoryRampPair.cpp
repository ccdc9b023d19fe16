// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryRampPair.h"

#include "diagnostics/core/AnalysisSeries.h"
#include "diagnostics/core/FrictionAnalysis.h"
#include "foundation/TqnSignature.h"

#include <algorithm>

namespace {
/// The points of `signature` where the command moved the given way, as (command, thrust).
AnalysisSeries curve(const TqnSignature &signature, bool rising)
{
    AnalysisSeries out;
    const auto &points = signature.Points();
    for (size_t i = 1; i < points.size(); ++i) {
        const double delta = points[i].Values[TSignaturePoint::Cmd] - points[i - 1].Values[TSignaturePoint::Cmd];
        if (delta != 0 && (delta > 0) == rising)
            out.add(points[i].Values[TSignaturePoint::Cmd], points[i].Values[TSignaturePoint::Thrust]);
    }
    return out;
}
} // namespace

QList<HistoryEvent::Figure> HistoryRampPair::figures(const TqnSignature &opening, const TqnSignature &closing)
{
    const AnalysisSeries rising = curve(opening, true);
    const AnalysisSeries falling = curve(closing, false);
    if (rising.size() < 2 || falling.size() < 2)
        return {};
    AnalysisSeries friction;
    FrictionAnalysis::friction(rising, falling, 0, friction);
    const auto &points = friction.points();
    if (points.isEmpty())
        return {};
    double sum = 0, max = points.first().y();
    for (const QPointF &p : points) {
        sum += p.y();
        max = std::max(max, p.y());
    }
    return {{QStringLiteral("friction_mean"), sum / points.size()}, {QStringLiteral("friction_max"), max}};
}
