// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryDatabase.h"

#include "history/HistoryPassword.h"
#include "history/HistorySchema.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cmath>

namespace {
/// How long an SQLite writer waits for another one before giving up (ms): a whole event's
/// transaction takes milliseconds, so ten seconds only pass when the other writer hangs.
constexpr int kSqliteBusyTimeoutMs = 10000;
/// libpq's connect time-out (s): a plant network that does not answer in 5 s counts as
/// unreachable, and the record goes to the outbox instead of holding up the action.
constexpr int kPgConnectTimeoutS = 5;
/// How often a transaction that met a lock, a deadlock or a serialization failure is run.
constexpr int kAttempts = 5;
/// Arbitrary key of the PostgreSQL advisory lock that serializes migrations.
constexpr qint64 kMigrationLock = 0x50454c4c4f52;

QAtomicInt g_connections;

/// Texts are bound as texts even when empty (a null QString would bind NULL).
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

qint64 toMs(const QDateTime &t) { return t.toMSecsSinceEpoch(); }
QDateTime fromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

HistoryEntry readEntry(const QSqlQuery &q)
{
    HistoryEntry e;
    e.id = q.value(0).toLongLong();
    e.uid = q.value(1).toString();
    e.valveId = q.value(2).toLongLong();
    e.kind = q.value(3).toString();
    e.time = fromMs(q.value(4).toLongLong());
    e.user = q.value(5).toString();
    e.workstation = q.value(6).toString();
    e.program = q.value(7).toString();
    e.summary = q.value(8).toString();
    e.serial = q.value(9).toString();
    e.model = q.value(10).toString();
    e.tag = q.value(11).toString();
    e.firmware = q.value(12).toString();
    return e;
}

const QString kEventColumns = QStringLiteral(
    "e.id, e.uid, e.valve_id, e.kind, e.occurred, e.user_name, e.workstation, e.program, e.summary,"
    " e.serial, e.model, e.tag, e.firmware");
} // namespace

HistoryDatabase::HistoryDatabase()
    : m_name(QStringLiteral("history-%1").arg(g_connections.fetchAndAddRelaxed(1)))
{
}

HistoryDatabase::~HistoryDatabase() { close(); }

bool HistoryDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void HistoryDatabase::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_version = 0;
}

QString HistoryDatabase::sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

bool HistoryDatabase::connect()
{
    const bool pg = m_location.kind() == HistoryLocation::PostgreSQL;
    const QString driver = pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        m_error = QStringLiteral("the Qt SQL driver %1 is not installed (Debian package %2)")
                      .arg(driver, pg ? QStringLiteral("libqt6sql6-psql") : QStringLiteral("libqt6sql6-sqlite"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
    if (!pg) {
        const QFileInfo file(m_location.path());
        if (!QDir().mkpath(file.absolutePath())) {
            m_error = QStringLiteral("the folder %1 cannot be created").arg(file.absolutePath());
            return false;
        }
        db.setDatabaseName(m_location.path());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs));
        if (!db.open()) {
            m_error = QStringLiteral("%1 cannot be opened: %2").arg(m_location.path(), db.lastError().text());
            return false;
        }
        return true;
    }
    db.setHostName(m_location.host());
    db.setPort(m_location.port());
    db.setDatabaseName(m_location.database());
    if (!m_location.user().isEmpty())
        db.setUserName(m_location.user());
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;sslmode=%2;application_name=pellorin-history")
                             .arg(kPgConnectTimeoutS)
                             .arg(m_location.sslMode()));
    const QString key = m_location.key();
    const QString known = HistoryPassword::known(key);
    if (!known.isEmpty())
        db.setPassword(known);
    if (db.open())
        return true;
    QString reason = db.lastError().databaseText().trimmed();
    if (reason.isEmpty())
        reason = db.lastError().text().trimmed();
    // libpq found no password for a server that wants one, or the one kept was refused: ask
    const bool wantsPassword = reason.contains(QStringLiteral("no password supplied"))
                               || reason.contains(QStringLiteral("password authentication failed"));
    if (wantsPassword) {
        if (!known.isEmpty())
            HistoryPassword::forget(key);
        const QString asked = HistoryPassword::ask(key);
        if (!asked.isEmpty()) {
            db.setPassword(asked);
            if (db.open())
                return true;
            HistoryPassword::forget(key);
            reason = db.lastError().databaseText().trimmed();
        }
    }
    db.setPassword(QString());
    m_error = QStringLiteral("%1 cannot be reached: %2").arg(m_location.describe(), reason.section(u'\n', 0, 0));
    return false;
}

bool HistoryDatabase::open(const HistoryLocation &location, int schemaVersion)
{
    close();
    m_location = location;
    m_error.clear();
    const int target = schemaVersion < 0 ? HistorySchema::kCurrentVersion : schemaVersion;
    if (!location.isValid()) {
        m_error = QStringLiteral("no history database is set");
        return false;
    }
    if (!connect()) {
        close();
        return false;
    }
    // the version is read before anything is written, so a newer database stays untouched
    bool ok = false;
    int version = readVersion(ok);
    if (!ok) {
        close();
        return false;
    }
    auto refuseNewer = [&](int found) {
        m_error = QStringLiteral("the history database %1 has schema version %2, newer than this program knows (%3): "
                                 "update the program; nothing was written")
                      .arg(m_location.describe())
                      .arg(found)
                      .arg(HistorySchema::kCurrentVersion);
        close();
        return false;
    };
    if (version > HistorySchema::kCurrentVersion)
        return refuseNewer(version);
    if (m_location.kind() == HistoryLocation::SQLite) {
        // WAL: readers never wait for the writer; FULL: a committed event survives a power cut
        if (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !exec(QStringLiteral("PRAGMA synchronous=FULL"))
            || !exec(QStringLiteral("PRAGMA foreign_keys=ON"))) {
            close();
            return false;
        }
    }
    if (version < target) {
        if (!migrate(target)) {
            if (m_error.contains(QStringLiteral("newer than")))
                return false;
            close();
            return false;
        }
        version = readVersion(ok);
        if (!ok) {
            close();
            return false;
        }
        if (version > HistorySchema::kCurrentVersion)
            return refuseNewer(version);
    }
    m_version = version;
    return true;
}

int HistoryDatabase::readVersion(bool &ok)
{
    ok = false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QStringList tables = db.tables(QSql::Tables);
    if (!tables.contains(QStringLiteral("schema_version"))) {
        // an empty list is also what a failed catalogue read gives (and the connection's last
        // error may be an older one, of a refused first attempt): ask the server itself
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT 1"))) {
            m_error = QStringLiteral("%1 cannot be read: %2").arg(m_location.describe(), probe.lastError().text());
            return 0;
        }
        ok = true;
        return 0;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next()) {
        m_error = QStringLiteral("%1 cannot be read: %2").arg(m_location.describe(), q.lastError().text());
        return 0;
    }
    ok = true;
    return q.value(0).toInt();
}

bool HistoryDatabase::migrate(int target)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!begin())
            return false;
        bool ok = true;
        if (m_location.kind() == HistoryLocation::PostgreSQL)
            ok = exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLock));
        // another workstation may have migrated while this one waited for the lock
        int version = ok ? readVersion(ok) : 0;
        if (ok && version > HistorySchema::kCurrentVersion) {
            rollback();
            m_error = QStringLiteral("the history database %1 has schema version %2, newer than this program knows (%3): "
                                     "update the program; nothing was written")
                          .arg(m_location.describe())
                          .arg(version)
                          .arg(HistorySchema::kCurrentVersion);
            close();
            return false;
        }
        for (int v = version + 1; ok && v <= target; ++v) {
            for (const QString &sql : HistorySchema::migration(v, m_location.kind())) {
                if (!exec(sql)) {
                    ok = false;
                    break;
                }
            }
            if (ok)
                ok = exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(v));
        }
        if (ok && commit())
            return true;
        const bool retry = transient();
        const QString reason = m_error;
        rollback();
        m_error = QStringLiteral("the schema of %1 cannot be brought to version %2: %3").arg(m_location.describe()).arg(target).arg(reason);
        if (!retry)
            return false;
    }
    return false;
}

bool HistoryDatabase::begin()
{
    // SQLite: take the write lock at once, so two writers wait for each other through the busy
    // time-out instead of failing when a reader upgrades
    return exec(m_location.kind() == HistoryLocation::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

bool HistoryDatabase::commit() { return exec(QStringLiteral("COMMIT")); }

void HistoryDatabase::rollback()
{
    const QString error = m_error;
    const QString code = m_nativeCode;
    exec(QStringLiteral("ROLLBACK"));
    m_error = error;
    m_nativeCode = code;
}

bool HistoryDatabase::exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    m_error = query.lastError().text();
    m_nativeCode = query.lastError().nativeErrorCode();
    return false;
}

bool HistoryDatabase::select(QSqlQuery &query, const QString &sql, const QVariantList &binds)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        m_error = query.lastError().text();
        m_nativeCode = query.lastError().nativeErrorCode();
        return false;
    }
    for (const QVariant &b : binds)
        query.addBindValue(b);
    return exec(query);
}

bool HistoryDatabase::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (q.exec(sql))
        return true;
    m_error = q.lastError().text();
    m_nativeCode = q.lastError().nativeErrorCode();
    return false;
}

bool HistoryDatabase::transient() const
{
    // SQLite: 5 busy, 6 locked; PostgreSQL: serialization failure, deadlock, unique violation
    // (two writers inserting the same valve or event at once: the next attempt finds it)
    static const QStringList codes{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("40001"),
                                   QStringLiteral("40P01"), QStringLiteral("23505"), QStringLiteral("2067"),
                                   QStringLiteral("1555"), QStringLiteral("19")};
    return codes.contains(m_nativeCode);
}

qint64 HistoryDatabase::record(HistoryEvent &event)
{
    if (!isOpen()) {
        m_error = QStringLiteral("the history database is not open");
        return 0;
    }
    if (m_version != HistorySchema::kCurrentVersion) {
        m_error = QStringLiteral("the history database has schema version %1; recording needs %2")
                      .arg(m_version)
                      .arg(HistorySchema::kCurrentVersion);
        return 0;
    }
    if (event.kind.trimmed().isEmpty()) {
        m_error = QStringLiteral("an event without a kind is not recorded");
        return 0;
    }
    if (event.uid.isEmpty())
        event.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!event.time.isValid())
        event.time = QDateTime::currentDateTimeUtc();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!begin()) {
            if (transient())
                continue;
            return 0;
        }
        const qint64 id = writeEvent(event);
        if (id > 0 && commit())
            return id;
        const bool retry = transient();
        rollback();
        if (!retry)
            return 0;
    }
    return 0;
}

qint64 HistoryDatabase::resolveValve(const HistoryEvent::Valve &valve, qint64 when)
{
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    auto single = [&](const QString &sql, const QVariantList &binds, bool &ok) -> qint64 {
        QSqlQuery q(db);
        ok = select(q, sql, binds);
        return ok && q.next() ? q.value(0).toLongLong() : 0;
    };
    bool ok = true;
    qint64 id = 0;
    QString identity;
    if (!valve.serial.isEmpty()) {
        identity = QStringLiteral("S:") + valve.serial;
        id = single(QStringLiteral("SELECT id FROM valves WHERE identity = ?"), {identity}, ok);
        if (ok && id == 0 && !valve.tag.isEmpty()) {
            // a valve known so far only by its tag (files without a serial number) is the one
            // that now shows its serial number
            id = single(QStringLiteral("SELECT id FROM valves WHERE serial = '' AND tag = ? ORDER BY last_seen DESC LIMIT 1"),
                        {valve.tag}, ok);
            if (ok && id != 0) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("UPDATE valves SET identity = ?, serial = ? WHERE id = ?"));
                q.addBindValue(identity);
                q.addBindValue(valve.serial);
                q.addBindValue(id);
                if (!exec(q))
                    return 0;
            }
        }
    } else {
        identity = QStringLiteral("T:") + valve.model + u'/' + valve.tag;
        if (!valve.tag.isEmpty())
            id = single(QStringLiteral("SELECT id FROM valves WHERE tag = ? ORDER BY last_seen DESC LIMIT 1"), {valve.tag}, ok);
    }
    if (!ok)
        return 0;
    if (id == 0) {
        id = single(QStringLiteral("INSERT INTO valves (identity, serial, model, tag, firmware, last_seen) VALUES (?, ?, ?, ?, ?, ?)"
                                   " ON CONFLICT (identity) DO UPDATE SET identity = excluded.identity RETURNING id"),
                    {identity, text(valve.serial), text(valve.model), text(valve.tag), text(valve.firmware), when}, ok);
        if (!ok || id == 0)
            return 0;
    }
    // the valve's current tag, model and firmware are those of its latest event
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE valves SET"
                             " tag = CASE WHEN ? <> '' AND ? >= last_seen THEN ? ELSE tag END,"
                             " model = CASE WHEN ? <> '' AND ? >= last_seen THEN ? ELSE model END,"
                             " firmware = CASE WHEN ? <> '' AND ? >= last_seen THEN ? ELSE firmware END,"
                             " last_seen = CASE WHEN ? > last_seen THEN ? ELSE last_seen END"
                             " WHERE id = ?"));
    for (const QString &v : {valve.tag, valve.model, valve.firmware}) {
        q.addBindValue(text(v));
        q.addBindValue(when);
        q.addBindValue(text(v));
    }
    q.addBindValue(when);
    q.addBindValue(when);
    q.addBindValue(id);
    return exec(q) ? id : 0;
}

qint64 HistoryDatabase::writeEvent(const HistoryEvent &event)
{
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT id FROM events WHERE uid = ?"));
        q.addBindValue(event.uid);
        if (!exec(q))
            return 0;
        if (q.next())
            return q.value(0).toLongLong();
    }
    const qint64 when = toMs(event.time);
    const qint64 valveId = resolveValve(event.valve, when);
    if (valveId == 0)
        return 0;
    qint64 id = 0;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO events (uid, valve_id, kind, occurred, user_name, workstation, program, summary,"
                                 " serial, model, tag, firmware) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
        for (const QVariant &v : QVariantList{event.uid, valveId, text(event.kind), when, text(event.user), text(event.workstation),
                                              text(event.program), text(event.summary), text(event.valve.serial),
                                              text(event.valve.model), text(event.valve.tag), text(event.valve.firmware)})
            q.addBindValue(v);
        if (!exec(q) || !q.next())
            return 0;
        id = q.value(0).toLongLong();
    }
    if (!event.files.isEmpty()) {
        QSqlQuery content(db), link(db);
        content.prepare(QStringLiteral("INSERT INTO file_contents (sha256, size, content) VALUES (?, ?, ?) ON CONFLICT (sha256) DO NOTHING"));
        link.prepare(QStringLiteral("INSERT INTO event_files (event_id, seq, sha256, name, type) VALUES (?, ?, ?, ?, ?)"));
        int seq = 0;
        for (const HistoryEvent::File &f : event.files) {
            const QString sha = sha256(f.content);
            content.addBindValue(sha);
            content.addBindValue(static_cast<qint64>(f.content.size()));
            content.addBindValue(f.content);
            link.addBindValue(id);
            link.addBindValue(seq++);
            link.addBindValue(sha);
            link.addBindValue(text(f.name));
            link.addBindValue(text(f.type));
            if (!exec(content) || !exec(link))
                return 0;
        }
    }
    if (!event.figures.isEmpty()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO figures (event_id, name, value) VALUES (?, ?, ?)"));
        for (const HistoryEvent::Figure &f : event.figures) {
            if (!std::isfinite(f.value))
                continue;
            q.addBindValue(id);
            q.addBindValue(text(f.name));
            q.addBindValue(f.value);
            if (!exec(q))
                return 0;
        }
    }
    if (!event.changes.isEmpty()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO register_changes (event_id, seq, reg, name, old_value, new_value) VALUES (?, ?, ?, ?, ?, ?)"));
        int seq = 0;
        for (const HistoryEvent::RegisterChange &c : event.changes) {
            q.addBindValue(id);
            q.addBindValue(seq++);
            q.addBindValue(c.reg);
            q.addBindValue(text(c.name));
            q.addBindValue(c.oldKnown ? text(c.oldValue) : QVariant(QMetaType::fromType<QString>()));
            q.addBindValue(text(c.newValue));
            if (!exec(q))
                return 0;
        }
    }
    return id;
}

QString HistoryDatabase::where(const HistoryFilter &filter, QList<QVariant> &binds) const
{
    QStringList terms;
    if (!filter.tag.isEmpty()) {
        // two index look-ups joined, rather than an OR that makes PostgreSQL read every event
        terms << QStringLiteral("e.id IN (SELECT id FROM events WHERE valve_id IN (SELECT id FROM valves WHERE tag = ?)"
                                " UNION ALL SELECT id FROM events WHERE tag = ?)");
        binds << filter.tag << filter.tag;
    }
    if (!filter.serial.isEmpty()) {
        terms << QStringLiteral("e.valve_id IN (SELECT id FROM valves WHERE serial = ?)");
        binds << filter.serial;
    }
    if (!filter.kind.isEmpty()) {
        terms << QStringLiteral("e.kind = ?");
        binds << filter.kind;
    }
    if (filter.since.isValid()) {
        terms << QStringLiteral("e.occurred >= ?");
        binds << toMs(filter.since);
    }
    if (filter.eventId > 0) {
        terms << QStringLiteral("e.id = ?");
        binds << filter.eventId;
    }
    if (filter.until.isValid()) {
        terms << QStringLiteral("e.occurred < ?");
        binds << toMs(filter.until);
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QList<HistoryValveEntry> HistoryDatabase::valves(const QString &tag, const QString &serial)
{
    QList<HistoryValveEntry> out;
    QString sql = QStringLiteral("SELECT id, identity, serial, model, tag, firmware, last_seen FROM valves");
    QVariantList binds;
    if (!tag.isEmpty()) {
        sql += QStringLiteral(" WHERE tag = ?");
        binds << tag;
    } else if (!serial.isEmpty()) {
        sql += QStringLiteral(" WHERE serial = ?");
        binds << serial;
    }
    sql += QStringLiteral(" ORDER BY tag, id");
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, sql, binds))
        return out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), fromMs(q.value(6).toLongLong())});
    return out;
}

QList<HistoryEntry> HistoryDatabase::events(const HistoryFilter &filter)
{
    QList<HistoryEntry> out;
    QVariantList binds;
    QString sql = QStringLiteral("SELECT ") + kEventColumns + QStringLiteral(" FROM events e") + where(filter, binds);
    if (filter.limit > 0)
        sql += QStringLiteral(" ORDER BY e.occurred DESC, e.id DESC LIMIT %1").arg(filter.limit);
    else
        sql += QStringLiteral(" ORDER BY e.occurred, e.id");
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, sql, binds))
        return out;
    while (q.next())
        out.append(readEntry(q));
    if (filter.limit > 0)
        std::reverse(out.begin(), out.end());
    return out;
}

std::optional<HistoryEntry> HistoryDatabase::event(qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, QStringLiteral("SELECT ") + kEventColumns + QStringLiteral(" FROM events e WHERE e.id = ?"), {id}) || !q.next())
        return std::nullopt;
    return readEntry(q);
}

QList<HistoryFileEntry> HistoryDatabase::files(qint64 eventId)
{
    QList<HistoryFileEntry> out;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, QStringLiteral("SELECT f.sha256, f.name, f.type, c.size FROM event_files f JOIN file_contents c ON c.sha256 = f.sha256"
                                  " WHERE f.event_id = ? ORDER BY f.seq"),
                {eventId}))
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});
    return out;
}

QList<HistoryEvent::Figure> HistoryDatabase::figures(qint64 eventId)
{
    QList<HistoryEvent::Figure> out;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, QStringLiteral("SELECT name, value FROM figures WHERE event_id = ? ORDER BY name"), {eventId}))
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toDouble()});
    return out;
}

QList<HistoryChangeEntry> HistoryDatabase::changes(const HistoryFilter &filter)
{
    QList<HistoryChangeEntry> out;
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT e.id, e.occurred, e.kind, e.user_name, e.workstation, e.tag, c.reg, c.name,"
                                       " c.old_value, c.new_value FROM events e JOIN register_changes c ON c.event_id = e.id")
                        + where(filter, binds) + QStringLiteral(" ORDER BY e.occurred, e.id, c.seq");
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, sql, binds))
        return out;
    while (q.next()) {
        HistoryChangeEntry c;
        c.eventId = q.value(0).toLongLong();
        c.time = fromMs(q.value(1).toLongLong());
        c.kind = q.value(2).toString();
        c.user = q.value(3).toString();
        c.workstation = q.value(4).toString();
        c.tag = q.value(5).toString();
        c.reg = q.value(6).toInt();
        c.name = q.value(7).toString();
        c.oldKnown = !q.value(8).isNull();
        c.oldValue = q.value(8).toString();
        c.newValue = q.value(9).toString();
        out.append(c);
    }
    return out;
}

QList<HistoryTrendPoint> HistoryDatabase::trend(const HistoryFilter &filter, const QString &figure)
{
    QList<HistoryTrendPoint> out;
    QVariantList binds;
    QString sql = QStringLiteral("SELECT e.id, e.occurred, f.value FROM events e JOIN figures f ON f.event_id = e.id")
                  + where(filter, binds);
    sql += binds.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    sql += QStringLiteral("f.name = ? ORDER BY e.occurred, e.id");
    binds << figure;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, sql, binds))
        return out;
    while (q.next())
        out.append({q.value(0).toLongLong(), fromMs(q.value(1).toLongLong()), q.value(2).toDouble()});
    return out;
}

std::optional<QByteArray> HistoryDatabase::content(const QString &sha256)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!select(q, QStringLiteral("SELECT content FROM file_contents WHERE sha256 = ?"), {sha256}) || !q.next())
        return std::nullopt;
    return q.value(0).toByteArray();
}

bool HistoryDatabase::hasContent(const QString &sha256)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    return select(q, QStringLiteral("SELECT 1 FROM file_contents WHERE sha256 = ?"), {sha256}) && q.next();
}

qint64 HistoryDatabase::eventCount()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM events")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}
