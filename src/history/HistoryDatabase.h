// SPDX-License-Identifier: GPL-2.0-or-later
// One connection to the valve history (SQLite file or PostgreSQL database, HistoryLocation) and
// everything the programs do with it: record an event in one transaction, and read valves,
// events, stored files, figures, register changes and a figure's trend back by valve, kind and
// date.
//
// Opening checks the schema version before anything is written: a database of a newer schema
// is refused (lastError() says so and that nothing was written); an older one is migrated in
// one transaction, under a lock, so two workstations that open it at once migrate it once.
// SQLite files run in WAL mode with a busy time-out, so readers never wait for a writer and two
// writers take turns; a transaction that meets a lock, a deadlock or a serialization failure
// is run again.
//
// A connection belongs to the thread that opened it.
#pragma once

#include "history/HistoryEntry.h"
#include "history/HistoryEvent.h"
#include "history/HistoryLocation.h"

#include <QByteArray>
#include <QVariant>
#include <QList>
#include <QString>

#include <optional>

class QSqlQuery;

class HistoryDatabase
{
public:
    HistoryDatabase();
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    /// Opens the database (creating an SQLite file and its folder at first use) and brings its
    /// schema to `schemaVersion` (the current one; a lower one only for migration tests).
    /// PostgreSQL takes its password from libpq (password file, PGPASSWORD) and, when the
    /// server asks for one that libpq has not, from HistoryPassword. False with the reason in
    /// lastError(): unreachable, refused, or a schema newer than this program knows.
    bool open(const HistoryLocation &location, int schemaVersion = -1);
    void close();
    bool isOpen() const;
    const HistoryLocation &location() const { return m_location; }
    /// The schema version of the open database.
    int schemaVersion() const { return m_version; }
    /// The last failure, one line; never holds a password.
    const QString &lastError() const { return m_error; }
    /// The Qt SQL connection name (tests reach the tables through it).
    const QString &connectionName() const { return m_name; }

    /// Records the event (a uid and the time are filled in when missing) in one transaction and
    /// answers its id; an event whose uid is already stored is not recorded again and answers
    /// the stored id. 0 on failure (also for an event without a kind), with the reason in
    /// lastError().
    qint64 record(HistoryEvent &event);

    QList<HistoryValveEntry> valves(const QString &tag = QString(), const QString &serial = QString());
    /// Events in time order (the newest `limit` when the filter sets one).
    QList<HistoryEntry> events(const HistoryFilter &filter);
    std::optional<HistoryEntry> event(qint64 id);
    QList<HistoryFileEntry> files(qint64 eventId);
    QList<HistoryEvent::Figure> figures(qint64 eventId);
    QList<HistoryChangeEntry> changes(const HistoryFilter &filter);
    QList<HistoryTrendPoint> trend(const HistoryFilter &filter, const QString &figure);
    /// The stored content of a file by its SHA-256 (hex); nullopt when not stored.
    std::optional<QByteArray> content(const QString &sha256);
    bool hasContent(const QString &sha256);
    qint64 eventCount();

    /// Lower-case hex SHA-256 of `data`.
    static QString sha256(const QByteArray &data);

private:
    bool connect();
    int readVersion(bool &ok);
    bool migrate(int target);
    bool begin();
    bool commit();
    void rollback();
    qint64 writeEvent(const HistoryEvent &event);
    qint64 resolveValve(const HistoryEvent::Valve &valve, qint64 when);
    bool exec(QSqlQuery &query);
    /// Prepares `sql` (forward only), binds `binds` in order and runs it.
    bool select(QSqlQuery &query, const QString &sql, const QVariantList &binds);
    bool exec(const QString &sql);
    bool transient() const;
    QString where(const HistoryFilter &filter, QList<QVariant> &binds) const;

    HistoryLocation m_location;
    QString m_name;
    int m_version = 0;
    QString m_error;
    QString m_nativeCode;
};
