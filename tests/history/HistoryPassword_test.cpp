// SPDX-License-Identifier: GPL-2.0-or-later
// A PostgreSQL history whose password libpq's password file does not hold: it is asked once,
// kept for the run, asked again only after the server refused it, and never part of a message.
#include "TestDatabases.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryPassword.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
class HistoryPasswordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dbs = std::make_unique<TestDatabases>(TestDatabases::PostgreSQL);
        if (!m_dbs->isReady())
            GTEST_SKIP() << m_dbs->reason().toStdString();
        QFile pgpass(qEnvironmentVariable("PGPASSFILE"));
        ASSERT_TRUE(pgpass.open(QIODevice::ReadOnly));
        m_password = QString::fromUtf8(pgpass.readAll()).trimmed().section(u':', 4);
        m_passFile = qgetenv("PGPASSFILE");
        // libpq finds no password now
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
    }
    void TearDown() override
    {
        if (!m_passFile.isEmpty())
            qputenv("PGPASSFILE", m_passFile);
        HistoryPassword::setAsker({});
        if (m_dbs && m_dbs->isReady())
            HistoryPassword::forget(m_dbs->location().key());
    }

    std::unique_ptr<TestDatabases> m_dbs;
    QString m_password;
    QByteArray m_passFile;
};

TEST_F(HistoryPasswordTest, AskedOnceKeptAndAskedAgainOnlyWhenRefused)
{
    QStringList answers{QStringLiteral("wrong-secret"), m_password};
    QStringList askedFor;
    HistoryPassword::setAsker([&](const QString &location) {
        askedFor << location;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    HistoryDatabase first;
    EXPECT_FALSE(first.open(m_dbs->location())); // the wrong one is refused...
    EXPECT_TRUE(first.lastError().contains(QStringLiteral("password authentication failed"))) << first.lastError().toStdString();
    EXPECT_FALSE(first.lastError().contains(QStringLiteral("wrong-secret")));
    HistoryDatabase second;
    ASSERT_TRUE(second.open(m_dbs->location())) << second.lastError().toStdString(); // ...and asked again
    HistoryDatabase third;
    ASSERT_TRUE(third.open(m_dbs->location())) << third.lastError().toStdString(); // kept: not asked
    EXPECT_EQ(askedFor, QStringList({m_dbs->location().key(), m_dbs->location().key()}));
}

TEST_F(HistoryPasswordTest, WithoutAnAskerTheConnectionFailsWithTheServersReason)
{
    HistoryDatabase db;
    EXPECT_FALSE(db.open(m_dbs->location()));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("no password supplied"))) << db.lastError().toStdString();
}
} // namespace
