// SPDX-License-Identifier: GPL-2.0-or-later
#include "TestDatabases.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// This counter gives each connection opened by admin and scalar a name of its own, since Qt keeps
// connections by name and a reused name would replace one still in use.
QAtomicInt g_admin;

/// Runs one statement on the cluster's maintenance database; false with the reason.
bool admin(const QString &sql, QString &reason)
{
    HistoryLocation cluster;
    // Without a cluster the URL is empty, and the reason comes from the parser.
    if (!HistoryLocation::parse(TestDatabases::clusterUrl(), QString(), cluster, reason))
        return false;
    const QString name = QStringLiteral("test-admin-%1").arg(g_admin.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(cluster.host());
        db.setPort(cluster.port());
        db.setUserName(cluster.user());
        // This is the database named in the cluster URL; CREATE and DROP DATABASE run from it,
        // because a database cannot drop itself.
        db.setDatabaseName(cluster.database());
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                reason = q.lastError().text();
        } else {
            reason = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

QString TestDatabases::clusterUrl()
{
    const QString state = qEnvironmentVariable("PELLORIN_TEST_PG_STATE");
    if (state.isEmpty())
        return QString();
    QFile f(state + QStringLiteral("/url"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // libpq, here and in the processes the tests start, finds the cluster's password there
    qputenv("PGPASSFILE", (state + QStringLiteral("/pgpass")).toLocal8Bit());
    return QString::fromUtf8(f.readAll()).trimmed();
}

TestDatabases::TestDatabases(Kind kind) : m_kind(kind)
{
    if (kind == SQLite) {
        m_location = HistoryLocation::sqlite(folder() + QStringLiteral("history.sqlite"));
        m_ready = m_dir.isValid();
        return;
    }
    const QString url = clusterUrl();
    if (url.isEmpty()) {
        m_reason = QStringLiteral("no PostgreSQL cluster (ctest starts one through tests/history/pg-cluster.sh)");
        return;
    }
    // "t_" plus 20 hex digits of a random UUID starts with a letter and so stays a plain
    // identifier that CREATE and DROP can take without quoting.
    m_pgName = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    if (!createDatabase(m_pgName))
        return;
    // Only the last path segment of the URL is replaced: ".../postgres" becomes ".../t_" followed
    // by the 20 digits.
    const QString text = url.left(url.lastIndexOf(u'/') + 1) + m_pgName;
    m_ready = HistoryLocation::parse(text, QString(), m_location, m_reason);
}

TestDatabases::~TestDatabases()
{
    QString reason;
    // Empty names are skipped, which covers SQLite and an absent() never called; FORCE ends
    // sessions still connected to the database, and the reason is discarded.
    for (const QString &name : {m_pgName, m_absentName}) {
        if (!name.isEmpty())
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), reason);
    }
}

bool TestDatabases::createDatabase(const QString &name)
{
    return admin(QStringLiteral("CREATE DATABASE %1").arg(name), m_reason);
}

QVariant TestDatabases::scalar(const QString &sql) const
{
    const QString name = QStringLiteral("test-scalar-%1").arg(g_admin.fetchAndAddRelaxed(1));
    QVariant value;
    {
        // The query runs on a connection of its own, so the one the test's HistoryDatabase uses is
        // left untouched.
        QSqlDatabase db = QSqlDatabase::addDatabase(m_kind == SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (m_kind == SQLite) {
            db.setDatabaseName(m_location.path());
        } else {
            db.setHostName(m_location.host());
            db.setPort(m_location.port());
            db.setUserName(m_location.user());
            db.setDatabaseName(m_location.database());
        }
        if (db.open()) {
            QSqlQuery q(db);
            // A failed query or an empty result leaves an invalid QVariant.
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

QString TestDatabases::text() const { return m_location.describe(); }

HistoryLocation TestDatabases::absent()
{
    HistoryLocation l;
    QString error;
    if (m_kind == SQLite) {
        // a file where the database's folder should be: nothing can be created until it goes
        QFile blocker(folder() + QStringLiteral("later"));
        // A plain file named "later" occupies the path the database folder needs, so the SQLite
        // file below it cannot be created.
        blocker.open(QIODevice::WriteOnly);
        l = HistoryLocation::sqlite(folder() + QStringLiteral("later/history.sqlite"));
    } else {
        // The name is chosen but the database is not created, so this location has nothing to
        // answer until make() creates it.
        m_absentName = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        const QString url = clusterUrl();
        HistoryLocation::parse(url.left(url.lastIndexOf(u'/') + 1) + m_absentName, QString(), l, error);
    }
    return l;
}

bool TestDatabases::make()
{
    if (m_kind == SQLite)
        return QFile::remove(folder() + QStringLiteral("later")) && QDir().mkpath(folder() + QStringLiteral("later"));
    return createDatabase(m_absentName);
}
