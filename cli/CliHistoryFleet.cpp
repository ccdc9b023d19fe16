// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliHistoryFleet.h"

#include "CliConnection.h"

#include "foundation/TqnPellorin.h"
#include "history/HistoryAlertBands.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"

#include <QSysInfo>

#include <cmath>

namespace {
// Uses the C locale, so changes always use "." decimals; an empty text from
// HistoryFleet::changeText becomes "-".
QString percent(double v)
{
    const QString text = HistoryFleet::changeText(v, QLocale::c());
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Four significant digits for the table; no value prints "-".
QString value(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 4) : QStringLiteral("-"); }
} // namespace

// An empty text leaves days as it was and succeeds. Otherwise it must be a whole number of zero or
// more; "-1" or "abc" answers false.
bool cliHistoryFleetDays(const QString &text, int &days)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0)
        return false;
    days = v;
    return true;
}

int cliHistoryFleet(HistoryDatabase &db, const TqnPellorin &context, const CliHistoryFleetOptions &options, CliContext &io)
{
    QStringList warnings;
    // Problems in the band settings are only printed as warnings; the table is still built with
    // the bands that were read.
    const HistoryAlertBands bands = HistoryAlertBands::fromContext(context, &warnings);
    for (const QString &w : std::as_const(warnings))
        io.err << "history: " << w << "\n";
    HistoryFleet fleet(db);
    const QList<HistoryFleetRow> rows = fleet.rows(options.filter, bands);
    // Failure is judged by the fleet's last error, not by an empty result: no matching valve still
    // exits 0 with a note on standard error.
    if (!fleet.lastError().isEmpty()) {
        cliError(io, QStringLiteral("history: the fleet table cannot be read: ") + fleet.lastError());
        return 1;
    }
    if (options.csv) {
        io.out << HistoryFleet::csv(rows);
    } else {
        // Header widths match the row padding below, where tag, serial and model are padded one
        // short and followed by a space. A value longer than its column is not cut, so it shifts
        // the rest of that line.
        io.out << QStringLiteral("rank").leftJustified(6) << QStringLiteral("tag").leftJustified(16)
               << QStringLiteral("serial").leftJustified(14) << QStringLiteral("model").leftJustified(14)
               << QStringLiteral("last signature").leftJustified(16) << QStringLiteral("worst").leftJustified(15)
               << QStringLiteral("change").leftJustified(10) << QStringLiteral("friction").leftJustified(10)
               << QStringLiteral("dead band").leftJustified(11) << "t86\n";
        for (const HistoryFleetRow &r : rows) {
            const HistoryFleetFigure *worst = r.figure(r.worstFigure);
            // An unranked row (rank 0 or less) shows "-"; the last signature shows only its UTC
            // date (the first 10 characters of the ISO time), or "never".
            io.out << (r.rank > 0 ? QString::number(r.rank) : QStringLiteral("-")).leftJustified(6) << r.tag.leftJustified(15) << ' '
                   << r.serial.leftJustified(13) << ' ' << r.model.leftJustified(13) << ' '
                   << (r.lastSignature.isValid() ? r.lastSignature.toUTC().toString(Qt::ISODate).left(10) : QStringLiteral("never"))
                          .leftJustified(16)
                   << (r.worstFigure.isEmpty() ? QStringLiteral("-") : r.worstFigure + (r.beyond ? QStringLiteral(" !") : QString()))
                          .leftJustified(15)
                   << percent(worst ? worst->changePercent : NAN).leftJustified(10)
                   << value(r.figure(QStringLiteral("friction_mean"))->latest).leftJustified(10)
                   << value(r.figure(QStringLiteral("dead_band"))->latest).leftJustified(11)
                   << value(r.figure(QStringLiteral("t86"))->latest) << "\n";
        }
    }
    if (rows.isEmpty())
        io.err << "history: no valve matches\n";
    return 0;
}

int cliHistoryBaseline(HistoryDatabase &db, qint64 eventId, const QString &tag, const QString &serial, const QString &user,
                       CliContext &io)
{
    // Both branches record who made the change, from which host and with which program.
    HistoryFleet fleet(db);
    const QString workstation = QSysInfo::machineHostName();
    const QString program = QStringLiteral("pellorin-cli history baseline");
    if (eventId > 0) {
        if (!fleet.markBaseline(eventId, user, workstation, program)) {
            cliError(io, QStringLiteral("history: ") + fleet.lastError());
            return 1;
        }
        io.err << "history: event " << eventId << " is now its valve's baseline\n";
        return 0;
    }
    // Clearing applies to every valve entry the tag or serial matches, which can be more than one.
    // It stops at the first failure with status 1, and entries cleared before that stay cleared.
    const QList<HistoryValveEntry> valves = db.valves(tag, serial);
    if (valves.isEmpty()) {
        cliError(io, QStringLiteral("history: no valve %1 in the history").arg(tag.isEmpty() ? serial : tag));
        return 1;
    }
    for (const HistoryValveEntry &v : valves) {
        if (!fleet.clearBaseline(v.id, user, workstation, program)) {
            cliError(io, QStringLiteral("history: ") + fleet.lastError());
            return 1;
        }
        io.err << "history: " << (v.tag.isEmpty() ? v.serial : v.tag) << " is compared with its first signature again\n";
    }
    return 0;
}
