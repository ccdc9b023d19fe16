// SPDX-License-Identifier: GPL-2.0-or-later
// "pellorin-cli history" and the recording of the device commands, run as processes in a
// temporary installation, on both database kinds: import, list, show (the stored file written
// back), the audit trail and a trend as CSV with "." decimals under a decimal-comma locale; a
// retrieve and a write against nemorak-sim recorded with nothing set up (SQLite in the data
// folder) and into PostgreSQL named by the setting.
#include "HistoryCliFixture.h"
#include "HistoryFixtures.h"

#include "CliProcess.h"
#include "SimProcess.h"
#include "history/HistoryDatabase.h"

#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {
// An empty subclass gives the parameterised tests their own fixture name; the macro at the end
// runs them on both database kinds.
class HistoryCliTest : public HistoryCliFixture
{
};

// Empty parts are dropped, so a trailing newline adds no row: "a\nb\n" gives two lines. Every row
// count below relies on this.
QStringList lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

TEST_P(HistoryCliTest, ImportsListsShowsAndTrendsAsCsv)
{
    const QString user = m_tree.path(QStringLiteral("User/"));
    // One configuration file and two signature files are written under the tag folder; that makes
    // the "3 of 3 files" the import must report.
    ASSERT_TRUE(HistoryFixtures::writeConfiguration(m_tree, user + QStringLiteral("FV-101/Nemorak 3 03.20.kct"), QStringLiteral("SN-4711"),
                                                    QStringLiteral("FV-101"), QStringLiteral("25.3")));
    ASSERT_TRUE(HistoryFixtures::writeStepSignature(user + QStringLiteral("FV-101/Test 20240105@101500.ana"), QStringLiteral("FV-101"), 0.2, 0.5));
    ASSERT_TRUE(HistoryFixtures::writeStepSignature(user + QStringLiteral("FV-101/Test 20250301@080000.ana"), QStringLiteral("FV-101"), 0.3, 0.8));

    // Progress and the closing tally go to standard error; standard output is kept for the CSV of
    // the later commands.
    CliRun r = history({QStringLiteral("import"), user});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("history import: 3 of 3 files\n"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("history import: 3 imported, 0 already stored, 0 failed, of 3 files"))) << r.err.toStdString();
    // Importing the same folder again must store nothing new, and all three files are counted as
    // already stored.
    r = history({QStringLiteral("import"), user});
    EXPECT_TRUE(r.err.contains(QStringLiteral("0 imported, 3 already stored"))) << r.err.toStdString();

    r = history({QStringLiteral("list"), QStringLiteral("--tag"), QStringLiteral("FV-101")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList rows = lines(r.out);
    // The header plus one row for each of the three imported files.
    ASSERT_EQ(rows.size(), 4) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("id,time,kind,tag,serial,model,firmware,user,workstation,program,summary"));
    // The serial, the kind and the since date filter together, leaving only the 2025-03-01
    // signature: the header plus one row.
    r = history({QStringLiteral("list"), QStringLiteral("--serial"), QStringLiteral("SN-4711"), QStringLiteral("--kind"),
                 QStringLiteral("signature"), QStringLiteral("--since"), QStringLiteral("2025-01-01")});
    rows = lines(r.out);
    ASSERT_EQ(rows.size(), 2) << r.out.toStdString();
    // The first CSV column is the event id; it is used later as the trend's event column and as
    // the argument to show.
    const QString id = rows[1].section(u',', 0, 0);
    EXPECT_TRUE(rows[1].section(u',', 1, 1).startsWith(QStringLiteral("2025-03-01T"))) << rows[1].toStdString();

    // Two data rows come back under the header. The second row's event column is the id of the
    // 2025 signature, so the newer point is last.
    r = history({QStringLiteral("trend"), QStringLiteral("--tag"), QStringLiteral("FV-101"), QStringLiteral("--figure"), QStringLiteral("t63"),
                 QStringLiteral("--csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    rows = lines(r.out);
    ASSERT_EQ(rows.size(), 3) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("time,value,event"));
    EXPECT_NEAR(rows[1].section(u',', 1, 1).toDouble(), 0.7, 0.06) << rows[1].toStdString();
    EXPECT_NEAR(rows[2].section(u',', 1, 1).toDouble(), 1.1, 0.06) << rows[2].toStdString();
    EXPECT_EQ(rows[2].section(u',', 2, 2), id);

    r = history({QStringLiteral("show"), id});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("file,Test 20250301@080000.ana,ana,"))) << r.out.toStdString();
    // Only the leading "1." of the t63 figure is matched, which fits the trend's second value of
    // about 1.1.
    EXPECT_TRUE(r.out.contains(QStringLiteral("figure,t63,1."))) << r.out.toStdString();
    // The file is written back into the test database's own folder, away from the imported
    // originals.
    const QString back = m_dbs->folder() + QStringLiteral("back.ana");
    r = history({QStringLiteral("show"), id, QStringLiteral("--out"), back});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile original(user + QStringLiteral("FV-101/Test 20250301@080000.ana")), written(back);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
    // The stored content must match the original file byte for byte.
    EXPECT_TRUE(original.readAll() == written.readAll());
    // A second show to the same path must fail with exit code 1 and leave the existing file in
    // place.
    r = history({QStringLiteral("show"), id, QStringLiteral("--out"), back});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("it is not replaced"))) << r.err.toStdString();
}

TEST_P(HistoryCliTest, TheAuditTrailShowsEveryChangeWithWhatWasKnownBefore)
{
    {
        // The event is recorded directly through the library inside a block, so the database
        // object is gone before the CLI process opens the same database.
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_dbs->location()));
        HistoryEvent e;
        e.kind = QStringLiteral("calibration");
        e.time = QDateTime::fromString(QStringLiteral("2026-03-29T01:30:00Z"), Qt::ISODate);
        e.user = QStringLiteral("Weber, M.");
        e.valve.tag = QStringLiteral("FV-101");
        // The first change has a known old value. The second has none (empty, and the last field
        // false), which the CLI prints as an empty old column.
        e.changes = {{1210, QStringLiteral("SPAN_Ptop"), QStringLiteral("0.0123"), QStringLiteral("0.0125"), true},
                     {1302, QStringLiteral("PROP_GAIN"), QString(), QStringLiteral("2.5"), false}};
        ASSERT_GT(db.record(e), 0);
    }
    const CliRun r = history({QStringLiteral("changes"), QStringLiteral("--tag"), QStringLiteral("FV-101")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = lines(r.out);
    // The header plus one row for each of the two changes.
    ASSERT_EQ(rows.size(), 3) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("time,event,kind,user,workstation,tag,register,name,old,new"));
    // Times are printed in ISO form with a Z suffix.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2026-03-29T01:30:00Z,"))) << rows[1].toStdString();
    // A user name holding a comma is quoted in the CSV, and the empty workstation shows as an
    // empty field between two commas.
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(",calibration,\"Weber, M.\",,FV-101,1210,SPAN_Ptop,0.0123,0.0125"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].endsWith(QStringLiteral(",1302,PROP_GAIN,,2.5"))) << rows[2].toStdString();
}

TEST_P(HistoryCliTest, BadUsageAndAnUnreachableDatabaseSayWhy)
{
    // Without --figure, trend is a usage error, with exit code 2.
    CliRun r = history({QStringLiteral("trend"), QStringLiteral("--tag"), QStringLiteral("FV-101")});
    EXPECT_EQ(r.exitCode, 2);
    // A dotted day.month.year date is refused as a usage error, and the message says why.
    r = history({QStringLiteral("list"), QStringLiteral("--since"), QStringLiteral("31.03.2024")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is not a date"))) << r.err.toStdString();
    // runCli is called directly because history() would append the test's own database. Here port
    // 1 on the loopback address names a PostgreSQL server that cannot be reached.
    r = runCli(m_tree.binFolder(), {QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--database"),
                                    QStringLiteral("postgresql://nobody@127.0.0.1:1/none")});
    // An unreachable database gives exit code 1, which keeps it apart from the usage errors' 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("pellorin-cli: history: postgresql://nobody@127.0.0.1:1/none cannot be reached: ")))
        << r.err.toStdString();
    // The whole failure must fit on one line of standard error.
    EXPECT_EQ(lines(r.err).size(), 1);
}

TEST_P(HistoryCliTest, DeviceCommandsRecordWhatTheyDid)
{
    // Only for PostgreSQL is the setting appended, with CRLF line ends, to the installation's
    // settings file. The SQLite case runs with nothing set up.
    if (GetParam() == TestDatabases::PostgreSQL) {
        // the same build records into PostgreSQL once the setting names it
        QFile settings(m_tree.binFolder() + QStringLiteral("/Pellorin XP.spf"));
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write(QStringLiteral("\r\nHistoryDatabase=%1\r\n").arg(m_dbs->text()).toUtf8());
    }
    // Where the records are expected: the test's PostgreSQL database, or history.sqlite in the
    // binary folder when nothing names a database.
    const HistoryLocation where = GetParam() == TestDatabases::PostgreSQL
                                      ? m_dbs->location()
                                      : HistoryLocation::sqlite(m_tree.binFolder() + QStringLiteral("/history.sqlite"));
    SimProcess sim;
    // The simulator is started with the tag FV-230, which the history queries below filter on.
    ASSERT_TRUE(sim.start(m_tree.binFolder(), {QStringLiteral("--tag"), QStringLiteral("FV-230")})) << qPrintable(sim.error());
    // The same device options are given to both commands, so both talk to the simulator's
    // pseudo-terminal.
    const QStringList device = {QStringLiteral("--device"), sim.ptyPath(), QStringLiteral("--parity"), QStringLiteral("none")};
    const QString kct = m_dbs->folder() + QStringLiteral("FV-230.kct");
    CliRun r = runCli(m_tree.binFolder(), QStringList{QStringLiteral("retrieve"), QStringLiteral("--out"), kct, QStringLiteral("--fast")} + device);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = runCli(m_tree.binFolder(), QStringList{QStringLiteral("write"), QStringLiteral("SUPPLY_PRESS=25.3")} + device);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The write must succeed without printing anything about the history.
    EXPECT_FALSE(r.err.contains(QStringLiteral("history"))) << r.err.toStdString();
    sim.stop();

    HistoryDatabase db;
    ASSERT_TRUE(db.open(where)) << db.lastError().toStdString();
    HistoryFilter byTag;
    byTag.tag = QStringLiteral("FV-230");
    const QList<HistoryEntry> events = db.events(byTag);
    // Exactly two events are expected, the retrieve first and then the write.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].kind, QStringLiteral("retrieve"));
    EXPECT_EQ(events[0].model, QStringLiteral("Nemorak 3"));
    EXPECT_EQ(events[0].program, QStringLiteral("pellorin-cli"));
    QFile saved(kct);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The first file stored with the retrieve is looked up by its hash, and its content must equal
    // the .kct file the command saved.
    EXPECT_EQ(db.content(db.files(events[0].id).value(0).sha256), saved.readAll());
    EXPECT_EQ(events[1].kind, QStringLiteral("write"));
    // Both commands are tied to the same valve record.
    EXPECT_EQ(events[1].valveId, events[0].valveId);
    const auto changes = db.changes(byTag);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].name, QStringLiteral("SUPPLY_PRESS"));
    EXPECT_NEAR(changes[0].newValue.toDouble(), 25.3, 1e-4);
    // Only the write records a change, and the expectations require its old value to be known and
    // not empty.
    EXPECT_TRUE(changes[0].oldKnown); // read from the device before the write
    EXPECT_FALSE(changes[0].oldValue.isEmpty());
}

// Instantiates every test above once for each database kind.
HISTORY_ON_BOTH_DATABASES(HistoryCliTest);
} // namespace
