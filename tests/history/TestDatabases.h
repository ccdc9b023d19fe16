// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh, empty history database of either kind for one test: an SQLite file in a temporary
// folder, or a new database in the private PostgreSQL cluster the test command starts
// (pg-cluster.sh; its state folder is named by PELLORIN_TEST_PG_STATE, libpq finds the password
// through PGPASSFILE). The PostgreSQL database is dropped when the object goes.
#pragma once

#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class TestDatabases
{
public:
    enum Kind { SQLite, PostgreSQL };

    explicit TestDatabases(Kind kind);
    ~TestDatabases();

    /// False with the reason (no cluster running) when the database could not be made.
    bool isReady() const { return m_ready; }
    const QString &reason() const { return m_reason; }
    const HistoryLocation &location() const { return m_location; }
    /// The location as the setting and --database write it.
    QString text() const;
    /// A folder for the test's own files (outbox, imported files).
    QString folder() const { return m_dir.path() + u'/'; }
    /// A location of the same kind that does not answer yet; make() lets it answer.
    HistoryLocation absent();
    bool make();
    /// The first value of a query run on the database through a connection of its own.
    QVariant scalar(const QString &sql) const;
    /// The cluster's URL (postgres database), empty without a cluster.
    static QString clusterUrl();
    static const char *name(Kind kind) { return kind == SQLite ? "SQLite" : "PostgreSQL"; }

private:
    bool createDatabase(const QString &name);

    Kind m_kind;
    QTemporaryDir m_dir;
    HistoryLocation m_location;
    QString m_pgName;
    QString m_absentName;
    bool m_ready = false;
    QString m_reason;
};

/// A test run once on each database kind; skipped with the reason when the kind is not there.
class HistoryKindTest : public testing::TestWithParam<TestDatabases::Kind>
{
public:
    static std::string kindName(const testing::TestParamInfo<TestDatabases::Kind> &info) { return TestDatabases::name(info.param); }

protected:
    void SetUp() override
    {
        m_dbs = std::make_unique<TestDatabases>(GetParam());
        if (!m_dbs->isReady())
            GTEST_SKIP() << m_dbs->reason().toStdString();
    }

    std::unique_ptr<TestDatabases> m_dbs;
};

/// A history test with its kind's database open in m_db.
class HistoryOpenTest : public HistoryKindTest
{
protected:
    void SetUp() override
    {
        HistoryKindTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_db.open(m_dbs->location())) << m_db.lastError().toStdString();
    }

    HistoryDatabase m_db;
};

#define HISTORY_ON_BOTH_DATABASES(suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Databases, suite, testing::Values(TestDatabases::SQLite, TestDatabases::PostgreSQL),      \
                             HistoryKindTest::kindName)
