// SPDX-License-Identifier: GPL-2.0-or-later
// The history store on both database kinds: what is recorded comes back whole, queries by
// valve, kind and date, the valve identity, schema versions and the outbox.
#include "TestDatabases.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryOutbox.h"
#include "history/HistoryRecorder.h"
#include "history/HistorySchema.h"
#include "InstallTree.h"
#include "foundation/TqnPellorin.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {
// Parses an ISO 8601 text; text Qt cannot parse gives an invalid QDateTime.
QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Only the kind, serial, tag and time vary between events. The user, workstation, program, model
// and firmware are fixed, and no uid is set.
HistoryEvent makeEvent(const QString &kind, const QString &serial, const QString &tag, const QDateTime &time)
{
    HistoryEvent e;
    e.kind = kind;
    e.time = time;
    e.user = QStringLiteral("m.weber");
    e.workstation = QStringLiteral("ws-north");
    e.program = QStringLiteral("tests");
    e.valve.serial = serial;
    e.valve.tag = tag;
    e.valve.model = QStringLiteral("Nemorak 3");
    e.valve.firmware = QStringLiteral("03.20");
    return e;
}

// Counts a table's rows with raw SQL on the database's own named connection. It returns -1 when
// the query fails or gives no row, so a failure is never mistaken for an empty table.
qint64 countRows(HistoryDatabase &db, const QString &table)
{
    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// m_db and m_dbs come from HistoryOpenTest; m_db is used as an already open database.
class HistoryDatabaseTest : public HistoryOpenTest
{
};

TEST_P(HistoryDatabaseTest, RecordsAnEventWholeAndStoresEachContentOnce)
{
    HistoryEvent e = makeEvent(QStringLiteral("apply"), QStringLiteral("SN-4711"), QStringLiteral("FV-101"), at("2026-03-29T00:30:00Z"));
    // The content mixes CRLF text with a NUL byte and non-text bytes, so the round trip checks
    // binary storage, not text.
    QByteArray content("1250\t03.20\r\n616\tFV-101\r\n");
    content.append('\0').append("\xff\xfe binary tail", 15);
    e.files = {{QStringLiteral("FV-101.kct"), QStringLiteral("kct"), content}};
    // Three figures are given, one of them NaN. The checks below expect two back, SPAN_Ptop first
    // and then SUPPLY_PRESS, which is name order and not the order given here.
    e.figures = {{QStringLiteral("SUPPLY_PRESS"), 25.3}, {QStringLiteral("SPAN_Ptop"), 1e-5}, {QStringLiteral("nan"), std::nan("")}};
    e.changes = {{1302, QStringLiteral("PROP_GAIN"), QStringLiteral("1.5"), QStringLiteral("2.25"), true},
                 {1304, QStringLiteral("INT_TIME"), QString(), QStringLiteral("0.1"), false}};
    const qint64 id = m_db.record(e);
    ASSERT_GT(id, 0) << m_db.lastError().toStdString();

    const auto stored = m_db.event(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, QStringLiteral("apply"));
    EXPECT_EQ(stored->time, at("2026-03-29T00:30:00Z"));
    EXPECT_EQ(stored->serial, QStringLiteral("SN-4711"));
    EXPECT_EQ(stored->user, QStringLiteral("m.weber"));
    const auto files = m_db.files(id);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, QStringLiteral("FV-101.kct"));
    EXPECT_EQ(files[0].size, content.size());
    EXPECT_EQ(m_db.content(files[0].sha256), content);
    const auto figures = m_db.figures(id);
    ASSERT_EQ(figures.size(), 2); // the figure that could not be measured is left out
    EXPECT_EQ(figures[0].name, QStringLiteral("SPAN_Ptop"));
    EXPECT_DOUBLE_EQ(figures[0].value, 1e-5);
    EXPECT_DOUBLE_EQ(figures[1].value, 25.3);
    HistoryFilter only;
    only.eventId = id;
    const auto changes = m_db.changes(only);
    ASSERT_EQ(changes.size(), 2);
    // Changes come back in the order given, and each keeps whether its old value was known.
    EXPECT_TRUE(changes[0].oldKnown);
    EXPECT_EQ(changes[0].oldValue, QStringLiteral("1.5"));
    EXPECT_EQ(changes[0].newValue, QStringLiteral("2.25"));
    EXPECT_FALSE(changes[1].oldKnown);

    // the same file saved by a second event is stored once
    HistoryEvent again = makeEvent(QStringLiteral("retrieve"), QStringLiteral("SN-4711"), QStringLiteral("FV-101"), at("2026-03-30T00:00:00Z"));
    // A second event with the same file must add a second link row but no second content row. With
    // the same serial, the valve count stays at one.
    again.files = e.files;
    ASSERT_GT(m_db.record(again), 0);
    EXPECT_EQ(countRows(m_db, QStringLiteral("file_contents")), 1);
    EXPECT_EQ(countRows(m_db, QStringLiteral("event_files")), 2);
    EXPECT_EQ(m_db.valves().size(), 1);
}

// record fills in e.uid. Recording the same event again returns the first id instead of adding a
// row.
TEST_P(HistoryDatabaseTest, AnEventDeliveredTwiceIsRecordedOnce)
{
    HistoryEvent e = makeEvent(QStringLiteral("write"), QStringLiteral("SN-1"), QStringLiteral("FV-1"), at("2026-01-01T10:00:00Z"));
    const qint64 first = m_db.record(e);
    ASSERT_GT(first, 0);
    EXPECT_FALSE(e.uid.isEmpty());
    EXPECT_EQ(m_db.record(e), first);
    EXPECT_EQ(m_db.eventCount(), 1);
}

TEST_P(HistoryDatabaseTest, QueriesByValveKindAndDate)
{
    // t63 is the figure recorded with each row; a value of 0 means no figure at all (the apply
    // row).
    struct Recorded { const char *kind, *serial, *tag, *time; double t63; };
    const Recorded recorded[] = {
        {"signature", "SN-1", "FV-101", "2024-05-02T08:00:00Z", 1.4},
        {"apply", "SN-1", "FV-101", "2024-06-01T08:00:00Z", 0},
        {"signature", "SN-2", "FV-202", "2025-01-15T08:00:00Z", 2.0},
        // retagged: the valve SN-1 now carries FV-105
        {"signature", "SN-1", "FV-105", "2026-02-01T08:00:00Z", 1.9},
        // recorded out of order (an import of an older file)
        {"signature", "SN-1", "FV-101", "2023-11-20T08:00:00Z", 1.1},
    };
    for (const Recorded &r : recorded) {
        HistoryEvent e = makeEvent(QString::fromLatin1(r.kind), QString::fromLatin1(r.serial), QString::fromLatin1(r.tag), at(r.time));
        if (r.t63 > 0)
            e.figures = {{QStringLiteral("t63"), r.t63}};
        ASSERT_GT(m_db.record(e), 0) << m_db.lastError().toStdString();
    }
    struct Query { const char *name; HistoryFilter filter; QStringList times; };
    HistoryFilter byOldTag; byOldTag.tag = QStringLiteral("FV-101");
    HistoryFilter byNewTag; byNewTag.tag = QStringLiteral("FV-105");
    HistoryFilter bySerial; bySerial.serial = QStringLiteral("SN-1");
    HistoryFilter byKind; byKind.serial = QStringLiteral("SN-1"); byKind.kind = QStringLiteral("apply");
    HistoryFilter since; since.since = at("2025-01-15T08:00:00Z");
    HistoryFilter last; last.serial = QStringLiteral("SN-1"); last.limit = 2;
    // Every expected list is in time order, oldest first, whatever order the rows were recorded
    // in.
    const Query queries[] = {
        {"old tag: events recorded under it", byOldTag, {"2023-11-20T08:00:00Z", "2024-05-02T08:00:00Z", "2024-06-01T08:00:00Z"}},
        {"new tag: the whole history of the valve that carries it",
         byNewTag, {"2023-11-20T08:00:00Z", "2024-05-02T08:00:00Z", "2024-06-01T08:00:00Z", "2026-02-01T08:00:00Z"}},
        {"serial", bySerial, {"2023-11-20T08:00:00Z", "2024-05-02T08:00:00Z", "2024-06-01T08:00:00Z", "2026-02-01T08:00:00Z"}},
        {"kind", byKind, {"2024-06-01T08:00:00Z"}},
        {"since, inclusive", since, {"2025-01-15T08:00:00Z", "2026-02-01T08:00:00Z"}},
        {"the newest two, oldest first", last, {"2024-06-01T08:00:00Z", "2026-02-01T08:00:00Z"}},
    };
    for (const Query &q : queries) {
        // SCOPED_TRACE labels any failure inside the loop with the query's name.
        SCOPED_TRACE(q.name);
        QStringList times;
        for (const HistoryEntry &e : m_db.events(q.filter))
            times << e.time.toString(Qt::ISODate);
        EXPECT_EQ(times, q.times);
    }
    // The trend follows the valve: 1.1, 1.4 and 1.9 in time order. The apply has no t63 figure,
    // and SN-2's event is not included.
    const auto trend = m_db.trend(byNewTag, QStringLiteral("t63"));
    ASSERT_EQ(trend.size(), 3);
    EXPECT_DOUBLE_EQ(trend[0].value, 1.1);
    EXPECT_DOUBLE_EQ(trend[1].value, 1.4);
    EXPECT_DOUBLE_EQ(trend[2].value, 1.9);
    const auto valves = m_db.valves(QStringLiteral("FV-105"));
    ASSERT_EQ(valves.size(), 1);
    EXPECT_EQ(valves[0].serial, QStringLiteral("SN-1")); // the older import did not take its tag back
}

TEST_P(HistoryDatabaseTest, FilesWithoutASerialNumberBelongToTheValveThatCarriesTheTag)
{
    // a signature file knows only its tag; the valve shows its serial number later
    HistoryEvent tagOnly = makeEvent(QStringLiteral("signature"), QString(), QStringLiteral("PV-7"), at("2024-01-01T00:00:00Z"));
    const qint64 first = m_db.record(tagOnly);
    HistoryEvent withSerial = makeEvent(QStringLiteral("retrieve"), QStringLiteral("SN-77"), QStringLiteral("PV-7"), at("2024-02-01T00:00:00Z"));
    const qint64 second = m_db.record(withSerial);
    HistoryEvent laterSignature = makeEvent(QStringLiteral("signature"), QString(), QStringLiteral("PV-7"), at("2024-03-01T00:00:00Z"));
    const qint64 third = m_db.record(laterSignature);
    ASSERT_GT(first, 0);
    ASSERT_GT(third, 0);
    // Both tag-only signatures, before and after the retrieve, must be attached to the valve that
    // got serial SN-77.
    EXPECT_EQ(m_db.event(first)->valveId, m_db.event(second)->valveId);
    EXPECT_EQ(m_db.event(third)->valveId, m_db.event(second)->valveId);
    const auto valves = m_db.valves();
    ASSERT_EQ(valves.size(), 1);
    // Once a serial is known, the valve's identity is the serial with the prefix "S:".
    EXPECT_EQ(valves[0].identity, QStringLiteral("S:SN-77"));
}

TEST_P(HistoryDatabaseTest, ADatabaseOfANewerSchemaIsRefusedAndNotWritten)
{
    HistoryEvent stored = makeEvent(QStringLiteral("apply"), QStringLiteral("SN-1"), QStringLiteral("FV-1"), at("2024-01-01T00:00:00Z"));
    ASSERT_GT(m_db.record(stored), 0);
    {
        QSqlQuery q(QSqlDatabase::database(m_db.connectionName()));
        // The schema version is raised directly in the table to stand for a database written by a
        // newer program.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
    }
    m_db.close();
    QByteArray before;
    // For SQLite only, the file's bytes are kept, to prove below that the refused open writes
    // nothing. PostgreSQL has no file to compare.
    if (GetParam() == TestDatabases::SQLite) {
        QFile f(m_dbs->location().path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    HistoryDatabase newer;
    EXPECT_FALSE(newer.open(m_dbs->location()));
    EXPECT_TRUE(newer.lastError().contains(QStringLiteral("schema version 99, newer than this program knows (%1)").arg(HistorySchema::kCurrentVersion)))
        << newer.lastError().toStdString();
    EXPECT_TRUE(newer.lastError().contains(QStringLiteral("nothing was written")));
    EXPECT_FALSE(newer.isOpen());
    HistoryEvent e = makeEvent(QStringLiteral("apply"), QStringLiteral("SN-1"), QStringLiteral("FV-1"), at("2024-01-02T00:00:00Z"));
    // A database whose open was refused records nothing, and record returns 0.
    EXPECT_EQ(newer.record(e), 0);
    if (GetParam() == TestDatabases::SQLite) {
        QFile f(m_dbs->location().path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == before);
    }
    // read behind the refusal: still version 99, still one event
    EXPECT_EQ(m_dbs->scalar(QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt(), 99);
    EXPECT_EQ(m_dbs->scalar(QStringLiteral("SELECT COUNT(*) FROM events")).toInt(), 1);
}

TEST_P(HistoryDatabaseTest, ADatabaseOfTheFirstVersionIsMigratedWithItsData)
{
    m_db.close();
    // A separate empty database of the same kind, so the migration starts from nothing but the
    // version 1 layout.
    TestDatabases fresh(GetParam());
    ASSERT_TRUE(fresh.isReady());
    HistoryDatabase old;
    // The second argument asks for schema version 1 instead of the current one.
    ASSERT_TRUE(old.open(fresh.location(), 1)) << old.lastError().toStdString();
    EXPECT_EQ(old.schemaVersion(), 1);
    {
        // rows as the first version's program wrote them
        QSqlQuery q(QSqlDatabase::database(old.connectionName()));
        // Rows are inserted with raw SQL in the version 1 layout; valve 1 and event 1 are the ids
        // the later inserts refer to.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO valves (identity, serial, model, tag, firmware, last_seen)"
                                          " VALUES ('S:OLD-1', 'OLD-1', 'Nemorak II', 'FV-7', '02.14', 1000)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO events (valve_id, kind, occurred, user_name, workstation, program, summary,"
                                          " serial, model, tag, firmware) VALUES (1, 'signature', 1000, 'old', 'ws', 'p', 'first',"
                                          " 'OLD-1', 'Nemorak II', 'FV-7', '02.14')")));
        q.prepare(QStringLiteral("INSERT INTO file_contents (sha256, size, content) VALUES (?, 3, ?)"));
        // The same hash of "abc" is the key in both file_contents and event_files, which joins the
        // content to event 1.
        q.addBindValue(HistoryDatabase::sha256("abc"));
        q.addBindValue(QByteArray("abc"));
        ASSERT_TRUE(q.exec());
        q.prepare(QStringLiteral("INSERT INTO event_files (event_id, seq, sha256, name, type) VALUES (1, 0, ?, 'old.ana', 'ana')"));
        q.addBindValue(HistoryDatabase::sha256("abc"));
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO figures (event_id, name, value) VALUES (1, 't63', 1.25)")));
    }
    HistoryEvent e = makeEvent(QStringLiteral("apply"), QStringLiteral("OLD-1"), QStringLiteral("FV-7"), at("2024-01-02T00:00:00Z"));
    EXPECT_EQ(old.record(e), 0); // a database of an older schema is never written with the new layout
    old.close();

    HistoryDatabase now;
    // An open without a version migrates the database to kCurrentVersion and keeps the rows.
    ASSERT_TRUE(now.open(fresh.location())) << now.lastError().toStdString();
    EXPECT_EQ(now.schemaVersion(), HistorySchema::kCurrentVersion);
    HistoryFilter byTag;
    byTag.tag = QStringLiteral("FV-7");
    auto events = now.events(byTag);
    ASSERT_EQ(events.size(), 1);
    // The migrated event, referred to as event 1 by the file and figure rows, comes back with the
    // uid v1-1.
    EXPECT_EQ(events[0].uid, QStringLiteral("v1-1"));
    EXPECT_EQ(now.content(now.files(events[0].id).value(0).sha256), QByteArray("abc"));
    ASSERT_GT(now.record(e), 0) << now.lastError().toStdString();
    events = now.events(byTag);
    ASSERT_EQ(events.size(), 2);
    // The new event with serial OLD-1 joins the valve migrated under identity S:OLD-1.
    EXPECT_EQ(events[0].valveId, events[1].valveId);
    // Only the migrated t63 makes a trend point, because the new apply carries no figures.
    EXPECT_EQ(now.trend(byTag, QStringLiteral("t63")).size(), 1);
}

TEST_P(HistoryDatabaseTest, TheOutboxKeepsRecordsUntilTheDatabaseAnswersAndSendsThemInOrder)
{
    // A location whose database does not exist yet, so every record must be queued.
    const HistoryLocation later = m_dbs->absent();
    const QString outboxPath = m_dbs->folder() + QStringLiteral("outbox/history-outbox.sqlite");
    QStringList summaries;
    for (int i = 1; i <= 3; ++i) {
        // A default QDateTime leaves the time unset.
        HistoryEvent e = makeEvent(QStringLiteral("write"), QStringLiteral("SN-9"), QStringLiteral("FV-9"), QDateTime());
        e.summary = QStringLiteral("write %1").arg(i);
        e.changes = {{1302, QStringLiteral("PROP_GAIN"), QString(), QString::number(i), false}};
        summaries << e.summary;
        EXPECT_EQ(HistoryRecorder::record(e, later, outboxPath), HistoryRecorder::Queued) << HistoryRecorder::lastMessage().toStdString();
    }
    EXPECT_FALSE(HistoryRecorder::lastMessage().isEmpty());
    HistoryOutbox outbox(outboxPath);
    EXPECT_EQ(outbox.pending(), 3);
    // The outbox counts its three records both in total and under this location's key.
    EXPECT_EQ(outbox.pending(later.key()), 3);

    // Once the database exists, recording the fourth event must first send the three queued
    // records. The stored summaries, 1 to 4 in order, prove that order.
    ASSERT_TRUE(m_dbs->make());
    HistoryEvent fourth = makeEvent(QStringLiteral("write"), QStringLiteral("SN-9"), QStringLiteral("FV-9"), QDateTime());
    fourth.summary = QStringLiteral("write 4");
    summaries << fourth.summary;
    EXPECT_EQ(HistoryRecorder::record(fourth, later, outboxPath), HistoryRecorder::Recorded) << HistoryRecorder::lastMessage().toStdString();
    EXPECT_EQ(outbox.pending(), 0);

    HistoryDatabase back;
    ASSERT_TRUE(back.open(later));
    HistoryFilter all;
    QStringList stored;
    for (const HistoryEntry &e : back.events(all))
        stored << e.summary;
    EXPECT_EQ(stored, summaries);
    // Only the three queued events carried a change; the fourth has none.
    EXPECT_EQ(back.changes(all).size(), 3);
}

TEST_P(HistoryDatabaseTest, ScreensPostRecordsThatArriveFromTheOutboxWithoutWaiting)
{
    InstallTree tree;
    ASSERT_TRUE(tree.isValid());
    TqnPellorin context(tree.binFolder());
    // The setting names the test's database, which exists and answers.
    context.setSetting(QString::fromLatin1(HistoryLocation::kSettingKey), m_dbs->text());
    HistoryEvent e = makeEvent(QStringLiteral("calibration"), QStringLiteral("SN-5"), QStringLiteral("FV-5"), QDateTime());
    e.changes = {{1210, QStringLiteral("SPAN_Ptop"), QStringLiteral("0.0123"), QStringLiteral("0.0125"), true}};
    HistoryRecorder::post(e, context);
    // Waits for the posted work to finish, so pending and the event count are read after the
    // record has been handled.
    HistoryRecorder::waitForPosted();
    EXPECT_EQ(HistoryRecorder::pending(context), 0) << HistoryRecorder::lastMessage().toStdString();
    HistoryFilter bySerial;
    bySerial.serial = QStringLiteral("SN-5");
    ASSERT_EQ(m_db.events(bySerial).size(), 1);

    // a database that does not answer: the record is kept at once and waits
    context.setSetting(QString::fromLatin1(HistoryLocation::kSettingKey), m_dbs->absent().describe());
    HistoryRecorder::post(e, context);
    HistoryRecorder::waitForPosted();
    EXPECT_EQ(HistoryRecorder::pending(context), 1);
    EXPECT_TRUE(HistoryRecorder::lastMessage().contains(QStringLiteral("waits in the outbox"))) << HistoryRecorder::lastMessage().toStdString();
}

TEST_P(HistoryDatabaseTest, ARecordTheDatabaseRefusesDoesNotHoldUpTheOthers)
{
    const QString outboxPath = m_dbs->folder() + QStringLiteral("history-outbox.sqlite");
    HistoryOutbox outbox(outboxPath);
    HistoryEvent good = makeEvent(QStringLiteral("write"), QStringLiteral("SN-3"), QStringLiteral("FV-3"), at("2024-01-01T00:00:00Z"));
    // refused and later are copies of good; the empty kind makes only refused fail.
    HistoryEvent refused = good;
    refused.kind = QString(); // the history refuses an event without a kind
    HistoryEvent later = good;
    ASSERT_TRUE(outbox.keep(good, m_dbs->location().key()));
    ASSERT_TRUE(outbox.keep(refused, m_dbs->location().key()));
    ASSERT_TRUE(outbox.keep(later, m_dbs->location().key()));
    // drain returns the number recorded: good and later are stored as two events, and refused is
    // not.
    EXPECT_EQ(outbox.drain(m_db), 2);
    EXPECT_EQ(m_db.eventCount(), 2);
    EXPECT_EQ(outbox.pending(m_dbs->location().key()), 0);
    // The refused record no longer counts under this location's key, but the total still counts
    // it.
    EXPECT_EQ(outbox.pending(), 1); // kept aside, not lost
}

TEST_P(HistoryDatabaseTest, AnActionWhoseFileCannotBeReadIsRecordedWithoutIt)
{
    InstallTree tree;
    ASSERT_TRUE(tree.isValid());
    TqnPellorin context(tree.binFolder());
    context.setSetting(QString::fromLatin1(HistoryLocation::kSettingKey), m_dbs->text());
    HistoryEvent::Valve valve;
    valve.tag = QStringLiteral("FV-8");
    // an apply of a standard template: a file the history does not store
    EXPECT_EQ(HistoryRecorder::recordFile(QStringLiteral("apply"), tree.path(QStringLiteral("Templates/Standard/Nemorak 3 03.20.stf")), context,
                                          QString(), {{1302, QStringLiteral("PROP_GAIN"), QString(), QStringLiteral("3"), false}}, valve),
              HistoryRecorder::Recorded)
        << HistoryRecorder::lastMessage().toStdString();
    HistoryFilter byTag;
    byTag.tag = QStringLiteral("FV-8");
    const auto events = m_db.events(byTag);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, QStringLiteral("apply"));
    EXPECT_TRUE(events[0].summary.contains(QStringLiteral("not stored"))) << events[0].summary.toStdString();
    EXPECT_TRUE(m_db.files(events[0].id).isEmpty());
    // The change given with the call is recorded even though the file is not.
    EXPECT_EQ(m_db.changes(byTag).size(), 1);
}

// Instantiates every test above once for each database kind.
HISTORY_ON_BOTH_DATABASES(HistoryDatabaseTest);
} // namespace
