// SPDX-License-Identifier: GPL-2.0-or-later
// The fleet view of the valve history: which valves got worse since their baseline, and a
// valve's figures over time against its baseline and alert band.
//
// A valve's baseline is its first signature with figures unless a user marked another one: a
// mark is an event of kind "baseline" on the valve, with the marked signature's id as its figure
// "baseline_event" (0 returns to the first signature), so the marks are part of the audit trail
// and need no table of their own. The fleet table is read in two queries whatever the number
// of valves (the picked events per valve, then their figures), so it opens quickly on a large
// plant database.
#pragma once

#include "history/HistoryAlertBands.h"
#include "history/HistoryFleetEntry.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class HistoryDatabase;

class HistoryFleet
{
public:
    static constexpr const char *kBaselineKind = "baseline";
    static constexpr const char *kBaselineFigure = "baseline_event";

    explicit HistoryFleet(HistoryDatabase &database);

    /// Every valve the filter selects, ranked: rank 1 is the valve whose worst figure rose the
    /// most against its band. Ordered by rank (valves without a comparison last, by tag).
    QList<HistoryFleetRow> rows(const HistoryFleetFilter &filter, const HistoryAlertBands &bands);
    /// One valve's figure over time (every event that has it), with baseline and band.
    HistoryValveTrend trend(qint64 valveId, const QString &figure, const HistoryAlertBands &bands);

    /// Marks the signature `eventId` as its valve's baseline (recorded as an event by `user`);
    /// false with the reason in lastError() when the event is not a stored signature.
    bool markBaseline(qint64 eventId, const QString &user, const QString &workstation, const QString &program);
    /// Returns the valve to its first signature as the baseline.
    bool clearBaseline(qint64 valveId, const QString &user, const QString &workstation, const QString &program);

    /// The table's cells, the header row first ("." decimals, UTC times in ISO 8601; an empty
    /// cell where a value is not known).
    static QList<QStringList> table(const QList<HistoryFleetRow> &rows);
    /// The table as CSV, one header line.
    static QString csv(const QList<HistoryFleetRow> &rows);
    /// A change in percent as the fleet shows it: one decimal in `locale`'s form, "+" before a
    /// rise and before a change that rounds to nothing ("+0.0%", never "-0.0%"), then `suffix`;
    /// empty for a change that is not known (NaN).
    static QString changeText(double percent, const QLocale &locale, const QString &suffix = QStringLiteral("%"));
    /// Whether `tag` matches the wildcard `pattern` (* and ?, case ignored).
    static bool tagMatches(const QString &pattern, const QString &tag);

    const QString &lastError() const { return m_error; }

private:
    bool recordMark(qint64 valveId, qint64 eventId, const QString &summary, const QString &user, const QString &workstation,
                    const QString &program);

    HistoryDatabase &m_db;
    QString m_error;
};
