// SPDX-License-Identifier: GPL-2.0-or-later
// Workstations as separate processes (history_test_writer): two recording into one database at
// once lose nothing, and one killed with SIGKILL in the middle of a record leaves a consistent
// database in which every event is whole.
#include "TestDatabases.h"

#include "history/HistoryDatabase.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {
QStringList column(HistoryDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    if (!q.exec(sql))
        return {QStringLiteral("query failed")};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

class HistoryProcessesTest : public HistoryKindTest
{
protected:
    void SetUp() override
    {
        HistoryKindTest::SetUp();
        if (IsSkipped())
            return;
        // the schema exists before the writers start, as on a site after the first workstation
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_dbs->location())) << db.lastError().toStdString();
    }

    void start(QProcess &p, int count, const QString &workstation, int bytes)
    {
        p.setProgram(QStringLiteral(HISTORY_TEST_WRITER));
        p.setArguments({m_dbs->text(), QString::number(count), workstation, QString::number(bytes)});
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
    }

};

TEST_P(HistoryProcessesTest, TwoWorkstationsRecordingAtOnceLoseNothing)
{
    constexpr int kEach = 60;
    QProcess a, b;
    start(a, kEach, QStringLiteral("ws-a"), 4096);
    start(b, kEach, QStringLiteral("ws-b"), 4096);
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    HistoryDatabase db;
    ASSERT_TRUE(db.open(m_dbs->location()));
    EXPECT_EQ(db.eventCount(), 2 * kEach);
    EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM events GROUP BY workstation ORDER BY workstation")),
              QStringList({QString::number(kEach), QString::number(kEach)}));
    EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM file_contents")), QStringList{QString::number(2 * kEach)});
    EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM figures")), QStringList{QString::number(6 * kEach)});
    EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM register_changes")), QStringList{QString::number(4 * kEach)});
    // both writers met the same seven valves: each is stored once
    EXPECT_EQ(db.valves().size(), 7);
}

TEST_P(HistoryProcessesTest, AWriterKilledInTheMiddleLeavesEveryEventWhole)
{
    constexpr int kBytes = 2 * 1024 * 1024; // large files keep the writer inside a transaction most of the time
    QProcess writer;
    start(writer, 100000, QStringLiteral("ws-killed"), kBytes);
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!output.contains("recorded 3\n") && !deadline.hasExpired() && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(1000);
        output += writer.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("recorded 3\n")) << writer.readAllStandardError().toStdString();
    writer.kill(); // SIGKILL
    ASSERT_TRUE(writer.waitForFinished(10000));
    output += writer.readAllStandardOutput();
    const int reported = static_cast<int>(output.count("recorded "));

    HistoryDatabase db;
    ASSERT_TRUE(db.open(m_dbs->location())) << db.lastError().toStdString();
    if (GetParam() == TestDatabases::SQLite) {
        EXPECT_EQ(column(db, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    }
    const qint64 events = db.eventCount();
    // every committed record is there; at most the one being committed when killed is extra
    EXPECT_GE(events, reported);
    EXPECT_LE(events, reported + 1);
    HistoryFilter all;
    for (const HistoryEntry &e : db.events(all)) {
        SCOPED_TRACE(e.summary.toStdString());
        const auto files = db.files(e.id);
        ASSERT_EQ(files.size(), 1);
        const auto content = db.content(files[0].sha256);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->size(), kBytes);
        EXPECT_EQ(HistoryDatabase::sha256(*content), files[0].sha256);
        EXPECT_EQ(db.figures(e.id).size(), 3);
        HistoryFilter only;
        only.eventId = e.id;
        EXPECT_EQ(db.changes(only).size(), 2);
    }
    EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM file_contents")), QStringList{QString::number(events)});
    // and the database takes the next record
    HistoryEvent next;
    next.kind = QStringLiteral("write");
    next.valve.tag = QStringLiteral("FV-1");
    EXPECT_GT(db.record(next), 0) << db.lastError().toStdString();
}

HISTORY_ON_BOTH_DATABASES(HistoryProcessesTest);
} // namespace
