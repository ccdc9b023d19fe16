// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryFleet.h"

#include "history/HistoryDatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {
/// Event ids per figure query: literal integers, so no driver's limit of bound values applies.
constexpr int kIdsPerQuery = 5000;

// Stored times are milliseconds since the epoch; they are read back as UTC.
QDateTime fromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// Six significant digits, "." as decimal point: 12.345678 becomes "12.3457".
QString number(double v) { return QString::number(v, 'g', 6); }

// Change in percent against the magnitude of the baseline. For example, baseline -2 and latest -1
// give (-1 - -2) / 2 * 100 = +50. A zero baseline only yields a change when the latest is zero
// too; otherwise changePercent keeps its initial value. Severity is change divided by band: band
// 20 and change 30 give 1.5, which is beyond. A fall gives a negative severity and is never
// beyond.
void compare(HistoryFleetFigure &f)
{
    if (f.latest && f.baseline) {
        if (*f.baseline != 0)
            f.changePercent = (*f.latest - *f.baseline) / std::abs(*f.baseline) * 100.0;
        else if (*f.latest == 0)
            f.changePercent = 0;
    }
    if (f.band && std::isfinite(f.changePercent)) {
        f.severity = f.changePercent / *f.band;
        f.beyond = f.severity > 1.0;
    }
}

// Quotes only cells holding a comma, quote, CR or LF, doubling inner quotes: a"b becomes "a""b".
QString csvField(const QString &s)
{
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q = s;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Empty cell for an unknown time, else UTC in ISO 8601.
QString isoTime(const QDateTime &t) { return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QString(); }
} // namespace

HistoryFleet::HistoryFleet(HistoryDatabase &database)
    : m_db(database)
{
}

// Builds an anchored regular expression: "*" becomes ".*", "?" becomes ".", and every other
// character is escaped. So "fv*" matches "FV-101" but not "XFV1", and an empty pattern matches
// every tag.
bool HistoryFleet::tagMatches(const QString &pattern, const QString &tag)
{
    if (pattern.isEmpty())
        return true;
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
    return re.match(tag).hasMatch();
}

QList<HistoryFleetRow> HistoryFleet::rows(const HistoryFleetFilter &filter, const HistoryAlertBands &bands)
{
    m_error.clear();
    QList<HistoryFleetRow> out;
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("the history database is not open");
        return out;
    }
    // Takes the connection HistoryDatabase opened, without opening it again.
    const QSqlDatabase db = QSqlDatabase::database(m_db.connectionName(), false);
    if (m_db.location().kind() == HistoryLocation::PostgreSQL) {
        // PostgreSQL compiles a query this size to machine code first (JIT), which costs more
        // than the index look-ups it runs: a third of a second on every opening of the table
        QSqlQuery jit(db);
        // The result is not checked; the table is read the same way whether the setting took or
        // not.
        jit.exec(QStringLiteral("SET jit = off"));
    }
    // per valve: the time of its last signature, the latest and the first signature with
    // figures, and the signature its latest baseline mark names (each an index look-up on the
    // valve's events)
    QString sql = QStringLiteral(
        "SELECT v.id, v.tag, v.serial, v.model, v.firmware,"
        " (SELECT MAX(e.occurred) FROM events e WHERE e.valve_id = v.id AND e.kind = 'signature'),"
        " (SELECT e.id FROM events e WHERE e.valve_id = v.id AND e.kind = 'signature'"
        "   AND EXISTS (SELECT 1 FROM figures f WHERE f.event_id = e.id) ORDER BY e.occurred DESC, e.id DESC LIMIT 1),"
        " (SELECT e.id FROM events e WHERE e.valve_id = v.id AND e.kind = 'signature'"
        "   AND EXISTS (SELECT 1 FROM figures f WHERE f.event_id = e.id) ORDER BY e.occurred, e.id LIMIT 1),"
        " (SELECT f.value FROM events b JOIN figures f ON f.event_id = b.id WHERE b.valve_id = v.id AND b.kind = ?"
        "   AND f.name = ? ORDER BY b.occurred DESC, b.id DESC LIMIT 1)"
        " FROM valves v");
    // Bind order must follow the placeholders: kind and figure for the last subquery's "?", then
    // the model for the WHERE added below. Result columns 5 to 8 are the last signature time, the
    // latest and first signatures with figures, and the mark's value.
    QVariantList binds{QString::fromLatin1(kBaselineKind), QString::fromLatin1(kBaselineFigure)};
    if (!filter.model.isEmpty()) {
        sql += QStringLiteral(" WHERE v.model = ?");
        binds << filter.model;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return out;
    }
    const QDateTime now = filter.now.isValid() ? filter.now.toUTC() : QDateTime::currentDateTimeUtc();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    constexpr qint64 kDayMs = 24LL * 3600 * 1000;
    QList<qint64> wanted;
    QHash<qint64, QList<int>> rowsOfEvent; // event id -> rows that show its figures
    while (q.next()) {
        HistoryFleetRow r;
        r.valveId = q.value(0).toLongLong();
        r.tag = q.value(1).toString();
        // The tag wildcard is applied here rather than in SQL, one valve at a time.
        if (!tagMatches(filter.tagPattern, r.tag))
            continue;
        const bool tested = !q.value(5).isNull();
        const qint64 last = q.value(5).toLongLong();
        // minAgeDays drops valves tested more recently than that (30 days drops one tested 10 days
        // ago), while a never-tested valve passes. maxAgeDays drops never-tested valves and those
        // tested longer ago.
        if (filter.minAgeDays >= 0 && tested && nowMs - last < filter.minAgeDays * kDayMs)
            continue;
        if (filter.maxAgeDays >= 0 && (!tested || nowMs - last > filter.maxAgeDays * kDayMs))
            continue;
        r.serial = q.value(2).toString();
        r.model = q.value(3).toString();
        r.firmware = q.value(4).toString();
        if (tested)
            r.lastSignature = fromMs(last);
        // A NULL subquery reads as 0, meaning no such event.
        r.latestEventId = q.value(6).toLongLong();
        r.baselineEventId = q.value(7).toLongLong();
        // The mark is kept as a double figure, so it is rounded back to an id; 0 (a cleared mark)
        // leaves the first signature as baseline.
        const qint64 marked = q.value(8).isNull() ? 0 : static_cast<qint64>(std::llround(q.value(8).toDouble()));
        if (marked > 0) {
            r.baselineEventId = marked;
            r.baselineMarked = true;
        }
        // One slot per alert figure in the order of HistoryAlertBands::figures(), so the column
        // index found later with indexOf points at the right slot.
        for (const QString &name : HistoryAlertBands::figures()) {
            HistoryFleetFigure f;
            f.name = name;
            f.band = bands.band(name);
            r.figures.append(f);
        }
        // The row's position in `out`, taken before it is appended.
        const int index = out.size();
        // Latest and baseline can be the same signature; `wanted` lists each id once, and each row
        // appears once per id.
        for (const qint64 id : {r.latestEventId, r.baselineEventId}) {
            if (id <= 0)
                continue;
            if (!rowsOfEvent.contains(id))
                wanted.append(id);
            if (!rowsOfEvent[id].contains(index))
                rowsOfEvent[id].append(index);
        }
        out.append(r);
    }
    // Frees the result set before the connection runs the next queries.
    q.finish();

    // The figure names are written into the SQL as quoted literals, for example 'a', 'b'.
    QString names;
    for (const QString &name : HistoryAlertBands::figures())
        names += (names.isEmpty() ? QStringLiteral("'") : QStringLiteral(", '")) + name + u'\'';
    // Ids are sent in batches of kIdsPerQuery as a literal list, with two queries per batch.
    for (qsizetype start = 0; start < wanted.size(); start += kIdsPerQuery) {
        QStringList ids;
        for (qsizetype i = start; i < std::min<qsizetype>(wanted.size(), start + kIdsPerQuery); ++i)
            ids << QString::number(wanted.at(i));
        const QString idList = ids.join(u',');
        // the events by their primary key, their figures by the (event, name) index
        QSqlQuery e(db);
        e.setForwardOnly(true);
        if (!e.exec(QStringLiteral("SELECT id, valve_id, occurred FROM events WHERE id IN (%1)").arg(idList))) {
            m_error = e.lastError().text();
            return {};
        }
        while (e.next()) {
            const qint64 id = e.value(0).toLongLong();
            const qint64 valve = e.value(1).toLongLong();
            const QDateTime time = fromMs(e.value(2).toLongLong());
            for (const int index : rowsOfEvent.value(id)) {
                HistoryFleetRow &r = out[index];
                // A row's time stays invalid when its event belongs to another valve. Figures are
                // then not taken below, and the baseline is dropped after the loop.
                if (r.valveId != valve)
                    continue; // a mark that names another valve's signature is not its baseline
                if (id == r.latestEventId)
                    r.latestTime = time;
                if (id == r.baselineEventId)
                    r.baselineTime = time;
            }
        }
        QSqlQuery f(db);
        f.setForwardOnly(true);
        if (!f.exec(QStringLiteral("SELECT event_id, name, value FROM figures WHERE event_id IN (%1) AND name IN (%2)").arg(idList, names))) {
            m_error = f.lastError().text();
            return {};
        }
        while (f.next()) {
            const qint64 id = f.value(0).toLongLong();
            const int col = HistoryAlertBands::figures().indexOf(f.value(1).toString());
            const double value = f.value(2).toDouble();
            // Names outside the alert figures are skipped, though the IN list should already
            // exclude them.
            if (col < 0)
                continue;
            for (const int index : rowsOfEvent.value(id)) {
                HistoryFleetRow &r = out[index];
                // A value is only taken for an event whose time was confirmed for this row's
                // valve.
                if (id == r.latestEventId && r.latestTime.isValid())
                    r.figures[col].latest = value;
                if (id == r.baselineEventId && r.baselineTime.isValid())
                    r.figures[col].baseline = value;
            }
        }
    }

    for (HistoryFleetRow &r : out) {
        // Resets rows whose baseline event was not found for the valve, including valves without a
        // signature with figures (id 0).
        if (!r.baselineTime.isValid()) {
            r.baselineEventId = 0;
            r.baselineMarked = false;
        }
        for (HistoryFleetFigure &f : r.figures) {
            compare(f);
            // The first finite severity, and then any larger one, becomes the row's worst; rows
            // with no finite severity keep the initial worst.
            if (std::isfinite(f.severity) && (!std::isfinite(r.worstSeverity) || f.severity > r.worstSeverity)) {
                r.worstSeverity = f.severity;
                r.worstFigure = f.name;
            }
            // A row is beyond when any of its figures is.
            r.beyond = r.beyond || f.beyond;
        }
    }
    // Rows with a finite worst severity come first, highest first; ties and the other rows are
    // ordered by tag, then valve id. The sort is stable.
    std::stable_sort(out.begin(), out.end(), [](const HistoryFleetRow &a, const HistoryFleetRow &b) {
        const bool ra = std::isfinite(a.worstSeverity), rb = std::isfinite(b.worstSeverity);
        if (ra != rb)
            return ra;
        if (ra && a.worstSeverity != b.worstSeverity)
            return a.worstSeverity > b.worstSeverity;
        if (a.tag != b.tag)
            return a.tag < b.tag;
        return a.valveId < b.valveId;
    });
    int rank = 0;
    // Ranks count 1, 2, … over the compared rows only; the others get 0.
    for (HistoryFleetRow &r : out)
        r.rank = std::isfinite(r.worstSeverity) ? ++rank : 0;
    return out;
}

HistoryValveTrend HistoryFleet::trend(qint64 valveId, const QString &figure, const HistoryAlertBands &bands)
{
    m_error.clear();
    HistoryValveTrend t;
    t.figure = figure;
    t.band = bands.band(figure);
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("the history database is not open");
        return t;
    }
    const QSqlDatabase db = QSqlDatabase::database(m_db.connectionName(), false);
    // The same latest-mark look-up as the fleet query's last subquery, for one valve.
    QSqlQuery mark(db);
    mark.setForwardOnly(true);
    mark.prepare(QStringLiteral("SELECT f.value FROM events b JOIN figures f ON f.event_id = b.id WHERE b.valve_id = ?"
                                " AND b.kind = ? AND f.name = ? ORDER BY b.occurred DESC, b.id DESC LIMIT 1"));
    mark.addBindValue(valveId);
    mark.addBindValue(QString::fromLatin1(kBaselineKind));
    mark.addBindValue(QString::fromLatin1(kBaselineFigure));
    if (!mark.exec()) {
        m_error = mark.lastError().text();
        return t;
    }
    // No mark gives 0, which is handled the same as a cleared mark.
    const qint64 marked = mark.next() ? static_cast<qint64>(std::llround(mark.value(0).toDouble())) : 0;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Every event of the valve carrying this figure, oldest first, leaving out the marks
    // themselves, which only carry "baseline_event".
    q.prepare(QStringLiteral("SELECT e.id, e.occurred, f.value, e.kind FROM events e JOIN figures f ON f.event_id = e.id"
                             " WHERE e.valve_id = ? AND f.name = ? AND e.kind <> ? ORDER BY e.occurred, e.id"));
    q.addBindValue(valveId);
    q.addBindValue(figure);
    q.addBindValue(QString::fromLatin1(kBaselineKind));
    if (!q.exec()) {
        m_error = q.lastError().text();
        return t;
    }
    qint64 firstSignature = 0;
    std::optional<double> firstSignatureValue, firstValue;
    qint64 firstEvent = 0;
    while (q.next()) {
        HistoryValveTrendPoint p;
        p.eventId = q.value(0).toLongLong();
        p.time = fromMs(q.value(1).toLongLong());
        p.value = q.value(2).toDouble();
        if (!firstValue) {
            firstValue = p.value;
            firstEvent = p.eventId;
        }
        if (!firstSignatureValue && q.value(3).toString() == QLatin1String("signature")) {
            firstSignatureValue = p.value;
            firstSignature = p.eventId;
        }
        // A mark only sets the baseline when the marked event carries this figure; otherwise the
        // fallback below applies.
        if (marked > 0 && p.eventId == marked) {
            t.baseline = p.value;
            t.baselineEventId = marked;
            t.baselineMarked = true;
        }
        t.points.append(p);
    }
    // the first signature, or for figures no signature gives (supply pressure) the first value
    if (!t.baseline) {
        t.baseline = firstSignatureValue ? firstSignatureValue : firstValue;
        t.baselineEventId = firstSignatureValue ? firstSignature : firstEvent;
    }
    if (t.baseline && t.band)
        t.limit = *t.baseline + std::abs(*t.baseline) * *t.band / 100.0;
    // Each point is compared with the same baseline and band as the fleet's figures.
    for (HistoryValveTrendPoint &p : t.points) {
        HistoryFleetFigure f;
        f.latest = p.value;
        f.baseline = t.baseline;
        f.band = t.band;
        compare(f);
        p.changePercent = f.changePercent;
        p.beyond = f.beyond;
    }
    return t;
}

// Writes a "baseline" event for the valve, copying its serial, model, tag and firmware from the
// valves table. The target signature's id is stored as the figure; 0 means no mark.
bool HistoryFleet::recordMark(qint64 valveId, qint64 eventId, const QString &summary, const QString &user,
                              const QString &workstation, const QString &program)
{
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    q.prepare(QStringLiteral("SELECT serial, model, tag, firmware FROM valves WHERE id = ?"));
    q.addBindValue(valveId);
    if (!q.exec() || !q.next()) {
        m_error = QStringLiteral("valve %1 is not in the history").arg(valveId);
        return false;
    }
    HistoryEvent e;
    e.kind = QString::fromLatin1(kBaselineKind);
    e.user = user;
    e.workstation = workstation;
    e.program = program;
    e.summary = summary;
    // Aggregate order must follow the member order of the event's valve type.
    e.valve = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    e.figures = {{QString::fromLatin1(kBaselineFigure), static_cast<double>(eventId)}};
    // Releases the select before record() writes on the same connection.
    q.finish();
    // A returned id of 0 means the event was not recorded; the database's error is passed on.
    if (m_db.record(e) == 0) {
        m_error = m_db.lastError();
        return false;
    }
    return true;
}

// The valve is taken from the stored event itself, so a signature can only be marked for its own
// valve.
bool HistoryFleet::markBaseline(qint64 eventId, const QString &user, const QString &workstation, const QString &program)
{
    m_error.clear();
    const std::optional<HistoryEntry> entry = m_db.event(eventId);
    if (!entry || entry->kind != QLatin1String("signature")) {
        m_error = QStringLiteral("event %1 is not a stored signature; only a signature can be a baseline").arg(eventId);
        return false;
    }
    return recordMark(entry->valveId, eventId,
                      QStringLiteral("baseline: the signature of %1 (event %2)").arg(isoTime(entry->time)).arg(eventId), user,
                      workstation, program);
}

bool HistoryFleet::clearBaseline(qint64 valveId, const QString &user, const QString &workstation, const QString &program)
{
    m_error.clear();
    // A mark of 0: rows() and trend() then fall back to the first signature.
    return recordMark(valveId, 0, QStringLiteral("baseline: the first signature"), user, workstation, program);
}

QList<QStringList> HistoryFleet::table(const QList<HistoryFleetRow> &rows)
{
    // Ten fixed columns, then three per alert figure (latest, baseline, change), in the same order
    // as each row's figures.
    QStringList header{QStringLiteral("rank"),          QStringLiteral("tag"),           QStringLiteral("serial"),
                       QStringLiteral("model"),         QStringLiteral("last_signature"), QStringLiteral("baseline"),
                       QStringLiteral("baseline_marked"), QStringLiteral("worst_figure"), QStringLiteral("worst_change_pct"),
                       QStringLiteral("beyond_band")};
    for (const QString &name : HistoryAlertBands::figures())
        header << name << name + QStringLiteral("_baseline") << name + QStringLiteral("_change_pct");
    QList<QStringList> out{header};
    auto opt = [](const std::optional<double> &v) { return v ? number(*v) : QString(); };
    auto fin = [](double v) { return std::isfinite(v) ? number(v) : QString(); };
    for (const HistoryFleetRow &r : rows) {
        // Null when the row has no worst figure, giving an empty change cell.
        const HistoryFleetFigure *worst = r.figure(r.worstFigure);
        QStringList f{r.rank > 0 ? QString::number(r.rank) : QString(),
                      r.tag,
                      r.serial,
                      r.model,
                      isoTime(r.lastSignature),
                      isoTime(r.baselineTime),
                      r.baselineMarked ? QStringLiteral("yes") : QStringLiteral("no"),
                      r.worstFigure,
                      worst ? fin(worst->changePercent) : QString(),
                      r.beyond ? QStringLiteral("yes") : QStringLiteral("no")};
        for (const HistoryFleetFigure &fig : r.figures)
            f << opt(fig.latest) << opt(fig.baseline) << fin(fig.changePercent);
        out << f;
    }
    return out;
}

QString HistoryFleet::changeText(double percent, const QLocale &locale, const QString &suffix)
{
    if (!std::isfinite(percent))
        return QString();
    // rounded first: a change of -0.02 % is no fall
    double shown = std::round(percent * 10.0) / 10.0;
    if (shown == 0)
        shown = 0; // not -0
    return (shown >= 0 ? QStringLiteral("+") : QString()) + locale.toString(shown, 'f', 1) + suffix;
}

QString HistoryFleet::csv(const QList<HistoryFleetRow> &rows)
{
    QString out;
    for (const QStringList &cells : table(rows)) {
        QStringList quoted;
        for (const QString &c : cells)
            quoted << csvField(c);
        // Each cell is quoted only as needed, and every line, the header included, ends in "\n".
        out += quoted.join(u',') + u'\n';
    }
    return out;
}
