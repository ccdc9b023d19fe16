// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryRampPair.h"

#include "diagnostics/core/AnalysisSeries.h"
#include "diagnostics/core/FrictionAnalysis.h"
#include "foundation/TqnSignature.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFileReader.h"

#include <QFileInfo>

#include <algorithm>

namespace {
/// The points of `signature` where the command moved the given way, as (command, thrust).
AnalysisSeries curve(const TqnSignature &signature, bool rising)
{
    // Each point is compared with the one before it, and the later point is kept when the command
    // moved the wanted way. Equal commands are dropped. For commands 0, 10, 10, 20, 15, the rising
    // curve keeps the points at 10 and 20, and the falling curve keeps the one at 15.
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

// The opening file supplies only its rising steps and the closing file only its falling steps.
// Each curve needs at least two points before FrictionAnalysis is called.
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
    // `max` starts from the first point rather than 0, so an all-negative series still gives its
    // true maximum. For friction values 2, 4 and 3, the mean is 3 and the max is 4.
    double sum = 0, max = points.first().y();
    for (const QPointF &p : points) {
        sum += p.y();
        max = std::max(max, p.y());
    }
    return {{QStringLiteral("friction_mean"), sum / points.size()}, {QStringLiteral("friction_max"), max}};
}

// For each file, in order: the extension must give the signature kind, HistoryFileReader supplies
// header, time and file, TqnSignature loads the points, and a TestKind other than 0 is refused.
// The first failure stops with its reason, and only the first line of a load error is kept.
bool HistoryRampPair::read(const QString &openingPath, const QString &closingPath, HistoryEvent &event, QString &error)
{
    HistoryEvent parts[2];
    TqnSignature signatures[2];
    const QString paths[2] = {openingPath, closingPath};
    for (int i = 0; i < 2; ++i) {
        const QString name = QFileInfo(paths[i]).fileName();
        if (HistoryFileReader::kindOf(paths[i]) != QLatin1String(HistoryEvent::kSignature)) {
            error = QStringLiteral("%1: not a signature file (.ana, .sig)").arg(name);
            return false;
        }
        if (!HistoryFileReader::read(paths[i], QString(), parts[i], error))
            return false;
        if (!signatures[i].LoadFromFile(paths[i])) {
            error = QStringLiteral("%1: %2").arg(name, signatures[i].lastError().trimmed().section(u'\n', 0, 0));
            return false;
        }
        if (signatures[i].TestKind() != 0) {
            error = QStringLiteral("%1: a step test; the pair needs two ramp tests").arg(name);
            return false;
        }
    }
    // Only the tags are compared. The event takes only tag and firmware from the headers; its
    // other valve fields, and user, workstation and program, keep what the caller put there.
    if (parts[0].valve.tag != parts[1].valve.tag) {
        error = QStringLiteral("the files are of two valves (\"%1\" and \"%2\")").arg(parts[0].valve.tag, parts[1].valve.tag);
        return false;
    }
    const QList<HistoryEvent::Figure> friction = figures(signatures[0], signatures[1]);
    if (friction.isEmpty()) {
        error = QStringLiteral("%1 and %2 give no friction: the first must be an opening ramp (command rising), the second a "
                               "closing one (command falling)")
                    .arg(QFileInfo(openingPath).fileName(), QFileInfo(closingPath).fileName());
        return false;
    }
    event.kind = QString::fromLatin1(HistoryEvent::kSignature);
    event.valve.tag = parts[0].valve.tag;
    // The firmware comes from the opening file, or from the closing one when the opening header
    // has none.
    event.valve.firmware = parts[0].valve.firmware.isEmpty() ? parts[1].valve.firmware : parts[0].valve.firmware;
    // The pair is dated by whichever of the two files is later.
    event.time = std::max(parts[0].time, parts[1].time);
    event.files = {parts[0].files.first(), parts[1].files.first()};
    event.figures = friction;
    event.summary = QStringLiteral("opening and closing ramp (%1, %2)").arg(event.files[0].name, event.files[1].name);
    // The uid hashes the two content digests joined in order. The same pair always gives the same
    // uid, while swapping opening and closing gives a different one.
    event.uid = QStringLiteral("ramp-pair-")
                + HistoryDatabase::sha256(HistoryDatabase::sha256(event.files[0].content).toLatin1()
                                          + HistoryDatabase::sha256(event.files[1].content).toLatin1());
    return true;
}
