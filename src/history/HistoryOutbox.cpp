// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryOutbox.h"

#include "history/HistoryDatabase.h"

#include <QAtomicInt>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
/// How long one process waits for another that is using the outbox (ms).
constexpr int kBusyTimeoutMs = 10000;
/// The payload format; a later program reads older payloads by this number.
constexpr quint32 kPayloadMagic = 0x48495354; // "HIST"
// decode() accepts only this exact version, so a change to the field order in encode() needs a new
// number.
constexpr quint16 kPayloadVersion = 1;

// Qt registers SQL connections globally by name. This counter gives every outbox its own name, and
// being atomic it keeps the names unique even when outboxes are made on different threads.
QAtomicInt g_outboxes;
} // namespace

// Nothing is opened here; the connection is made lazily by the first open().
HistoryOutbox::HistoryOutbox(const QString &path)
    : m_path(path), m_name(QStringLiteral("history-outbox-%1").arg(g_outboxes.fetchAndAddRelaxed(1)))
{
}

// The connection is removed by name when the outbox goes, so names are not left registered.
// Queries in this class are locals, and none outlives its call.
HistoryOutbox::~HistoryOutbox()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

// Reuses a connection that is already open. With `create` false and no file it fails without
// setting m_error, and drain() reads that as "nothing waits" (0) instead of an error (-1). The
// busy timeout makes a second process wait up to 10 s for the file instead of failing at once. WAL
// with synchronous=FULL makes a committed row durable before keep() returns.
bool HistoryOutbox::open(bool create) const
{
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen())
        return true;
    if (!create && !QFileInfo::exists(m_path))
        return false;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_error = QStringLiteral("the folder of %1 cannot be created").arg(m_path);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        m_error = QStringLiteral("the outbox %1 cannot be opened: %2").arg(m_path, db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous=FULL"))
        || !q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY, location TEXT NOT NULL,"
                                  " uid TEXT NOT NULL, kept BIGINT NOT NULL, payload BLOB NOT NULL)"))) {
        m_error = QStringLiteral("the outbox %1 cannot be used: %2").arg(m_path, q.lastError().text());
        db.close();
        return false;
    }
    return true;
}

// `event` is changed in place, so the caller holds the same uid that the database later uses to
// record a resent event only once. The time is filled in before encoding so the kept copy carries
// it.
bool HistoryOutbox::keep(HistoryEvent &event, const QString &locationKey)
{
    if (event.uid.isEmpty())
        event.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!event.time.isValid())
        event.time = QDateTime::currentDateTimeUtc();
    if (!open(true))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral("INSERT INTO outbox (location, uid, kept, payload) VALUES (?, ?, ?, ?)"));
    q.addBindValue(locationKey);
    q.addBindValue(event.uid);
    // `kept` stores the wall-clock time for inspection; drain() orders by id, not by this value.
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    q.addBindValue(encode(event));
    if (!q.exec()) {
        m_error = QStringLiteral("the outbox %1 cannot be written: %2").arg(m_path, q.lastError().text());
        return false;
    }
    return true;
}

int HistoryOutbox::pending() const { return pending(QString()); }

// An empty key counts every row, including rows set aside under "refused:" or "unreadable:"
// prefixes, which no real key matches. A failed query also answers 0.
int HistoryOutbox::pending(const QString &locationKey) const
{
    if (!open(false))
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (locationKey.isEmpty()) {
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM outbox"));
    } else {
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE location = ?"));
        q.addBindValue(locationKey);
    }
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toInt();
}

// Works one row at a time: select the oldest row for this location, decode it, record it, then
// delete it. The select query lives in its own block so it is finished before record() and the
// delete run. A failed select answers -1 only when nothing was sent yet; otherwise it answers the
// count sent so far.
int HistoryOutbox::drain(HistoryDatabase &database)
{
    if (!open(false))
        return m_error.isEmpty() ? 0 : -1;
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QString key = database.location().key();
    int sent = 0;
    for (;;) {
        qint64 id = 0;
        QByteArray payload;
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT id, payload FROM outbox WHERE location = ? ORDER BY id LIMIT 1"));
            q.addBindValue(key);
            if (!q.exec()) {
                m_error = q.lastError().text();
                return sent > 0 ? sent : -1;
            }
            if (!q.next())
                return sent;
            id = q.value(0).toLongLong();
            payload = q.value(1).toByteArray();
        }
        HistoryEvent event;
        // Moving the row to another location removes it from the next select. Without this, the
        // loop would fetch the same unreadable row forever.
        if (!decode(payload, event)) {
            // a record this program cannot read stays for a program that can, out of the way
            m_error = QStringLiteral("outbox record %1 cannot be read; it is kept").arg(id);
            setAside(id, QStringLiteral("unreadable:") + key);
            continue;
        }
        if (database.record(event) == 0) {
            m_error = database.lastError();
            // eventCount() serves as a probe: a negative answer means the database itself is
            // unreachable, so the row stays under its key for a later drain.
            if (database.eventCount() < 0)
                return sent; // the database stopped answering: the record waits
            // the database answers but refuses this record: it is kept aside (for a program that
            // can send it, or for inspection) so that it does not hold up the records after it
            setAside(id, QStringLiteral("refused:") + key);
            continue;
        }
        // The delete comes only after record() succeeded. If the delete fails, the row stays and
        // is sent again by a later drain.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM outbox WHERE id = ?"));
        q.addBindValue(id);
        if (!q.exec()) {
            m_error = q.lastError().text();
            return sent;
        }
        ++sent;
    }
}

void HistoryOutbox::setAside(qint64 id, const QString &location)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral("UPDATE outbox SET location = ? WHERE id = ?"));
    q.addBindValue(location);
    q.addBindValue(id);
    q.exec();
}

// Fields are written in a fixed order with a fixed stream version, so the bytes do not depend on
// the Qt version the program runs with. Each list is preceded by its count as qint32, and decode()
// must read everything in exactly this order.
QByteArray HistoryOutbox::encode(const HistoryEvent &e)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << kPayloadMagic << kPayloadVersion << e.uid << e.kind << e.time.toMSecsSinceEpoch() << e.user << e.workstation
      << e.program << e.summary << e.valve.serial << e.valve.model << e.valve.tag << e.valve.firmware;
    s << static_cast<qint32>(e.files.size());
    for (const auto &f : e.files)
        s << f.name << f.type << f.content;
    s << static_cast<qint32>(e.figures.size());
    for (const auto &f : e.figures)
        s << f.name << f.value;
    s << static_cast<qint32>(e.changes.size());
    for (const auto &c : e.changes)
        s << static_cast<qint32>(c.reg) << c.name << c.oldValue << c.oldKnown << c.newValue;
    return data;
}

// Returns false at once on a foreign magic or version. Each list loop stops when the stream fails,
// so a truncated payload or a corrupt count ends early instead of appending empty entries up to
// `n`. On false, `e` may be partly filled.
bool HistoryOutbox::decode(const QByteArray &data, HistoryEvent &e)
{
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint64 ms = 0;
    s >> magic >> version;
    if (magic != kPayloadMagic || version != kPayloadVersion)
        return false;
    s >> e.uid >> e.kind >> ms >> e.user >> e.workstation >> e.program >> e.summary >> e.valve.serial >> e.valve.model
        >> e.valve.tag >> e.valve.firmware;
    // The time comes back as the same instant in UTC; the time zone it was kept with is not
    // stored.
    e.time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    qint32 n = 0;
    s >> n;
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        HistoryEvent::File f;
        s >> f.name >> f.type >> f.content;
        e.files.append(f);
    }
    s >> n;
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        HistoryEvent::Figure f;
        s >> f.name >> f.value;
        e.figures.append(f);
    }
    s >> n;
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        HistoryEvent::RegisterChange c;
        qint32 reg = 0;
        s >> reg >> c.name >> c.oldValue >> c.oldKnown >> c.newValue;
        c.reg = reg;
        e.changes.append(c);
    }
    return s.status() == QDataStream::Ok && !e.uid.isEmpty();
}
