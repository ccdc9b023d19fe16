// SPDX-License-Identifier: GPL-2.0-or-later
// "pellorin-cli history import-pair" as a process on both database kinds: an opening and a
// closing one-way ramp of a valve recorded as one signature with the pair's friction, at the
// time given or the later file's, once only; two months of pairs ranked by the fleet table;
// pairs that are no pair refused with nothing recorded.
#include "HistoryCliFixture.h"
#include "HistoryFixtures.h"

#include "history/HistoryDatabase.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
class HistoryImportPairCliTest : public HistoryCliFixture
{
protected:
    /// Writes an opening and a closing ramp of `tag` named "<tag> <stamp> open.ana" / "close.ana".
    std::pair<QString, QString> pair(const QString &tag, const QString &stamp, double friction)
    {
        // Each file is named "<tag> <stamp> open.ana" or "close.ana" inside "User/<tag>/". These
        // are the names that `show` later lists as "file,FV-401 20260115@100000 open.ana". Without
        // --time, the stamp in the name also supplies the event's time.
        const QString base = m_tree.path(QStringLiteral("User/%1/%1 %2 ").arg(tag, stamp));
        // The helper checks with EXPECT rather than ASSERT because gtest's ASSERT_* return from a
        // void function, and this one returns the two paths. The bool selects an opening ramp
        // (true) or a closing one (false). Both files carry the same friction.
        EXPECT_TRUE(HistoryFixtures::writeOneWayRamp(base + QStringLiteral("open.ana"), tag, true, friction));
        EXPECT_TRUE(HistoryFixtures::writeOneWayRamp(base + QStringLiteral("close.ana"), tag, false, friction));
        return {base + QStringLiteral("open.ana"), base + QStringLiteral("close.ana")};
    }

    // Opens a fresh HistoryDatabase at the fixture's location, so the count reflects what the
    // separate CLI processes actually committed.
    qint64 events()
    {
        HistoryDatabase db;
        EXPECT_TRUE(db.open(m_dbs->location())) << db.lastError().toStdString();
        return db.eventCount();
    }
};

// SkipEmptyParts drops the empty item after the final newline, so the count is exactly the header
// plus the data rows.
QStringList lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

TEST_P(HistoryImportPairCliTest, RecordsAPairAsOneSignatureWithItsFrictionOnce)
{
    const auto [opening, closing] = pair(QStringLiteral("FV-401"), QStringLiteral("20260115@100000"), 25.3);
    // An explicit --time overrides the stamp in the file names. --model sets the model column that
    // `list` shows in field 5.
    CliRun r = history({QStringLiteral("import-pair"), opening, closing, QStringLiteral("--time"), QStringLiteral("2026-01-15T10:00:00Z"),
                        QStringLiteral("--model"), QStringLiteral("Nemorak 3")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Success prints nothing on stdout. The confirmation with the new event id goes to stderr, as
    // checked next.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("FV-401 2026-01-15T10:00:00Z recorded as event "))) << r.err.toStdString();

    r = history({QStringLiteral("list"), QStringLiteral("--tag"), QStringLiteral("FV-401")});
    QStringList rows = lines(r.out);
    // One header row plus the single event of FV-401.
    ASSERT_EQ(rows.size(), 2) << r.out.toStdString();
    const QStringList fields = rows[1].split(u',');
    // Read by index: 0 event id, 1 UTC time, 2 kind, 5 model, 9 the command that recorded it.
    ASSERT_GE(fields.size(), 11) << rows[1].toStdString();
    EXPECT_EQ(fields[1], QStringLiteral("2026-01-15T10:00:00Z"));
    EXPECT_EQ(fields[2], QStringLiteral("signature"));
    EXPECT_EQ(fields[5], QStringLiteral("Nemorak 3"));
    EXPECT_EQ(fields[9], QStringLiteral("pellorin-cli history import-pair"));

    // both files stored, the friction of the pair (half the thrust difference) as its figures
    r = history({QStringLiteral("show"), fields[0]});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("file,FV-401 20260115@100000 open.ana,ana,"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("file,FV-401 20260115@100000 close.ana,ana,"))) << r.out.toStdString();
    for (const QString &figure : {QStringLiteral("friction_mean"), QStringLiteral("friction_max")}) {
        const qsizetype at = r.out.indexOf(QStringLiteral("figure,") + figure + u',');
        ASSERT_GE(at, 0) << r.out.toStdString();
        // Takes the line that starts at "figure,<name>," and reads its third comma field as the
        // value. Both the mean and the maximum must equal the 25.3 written into each ramp.
        EXPECT_NEAR(r.out.mid(at).section(u'\n', 0, 0).section(u',', 2, 2).toDouble(), 25.3, 0.01) << figure.toStdString();
    }

    // the same pair again (another date given) stores nothing new
    r = history({QStringLiteral("import-pair"), opening, closing, QStringLiteral("--time"), QStringLiteral("2026-02-15")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("this pair is already stored as event %1").arg(fields[0]))) << r.err.toStdString();
    // Still one event after the repeated import.
    EXPECT_EQ(events(), 1);
}

TEST_P(HistoryImportPairCliTest, TwoMonthsOfPairsRankTheWornValveFirst)
{
    // without --time the event takes the later file's name stamp (the workstation's local time)
    const struct
    {
        const char *tag, *stamp;
        double friction;
    } runs[] = {{"FV-401", "20260115@100000", 30.0}, {"FV-402", "20260115@101000", 30.0},
                {"FV-401", "20260215@100000", 30.6}, {"FV-402", "20260215@101000", 42.0}};
    for (const auto &run : runs) {
        const auto [opening, closing] = pair(QString::fromLatin1(run.tag), QString::fromLatin1(run.stamp), run.friction);
        // No --time, so each event takes the time from its later file's name stamp.
        const CliRun r = history({QStringLiteral("import-pair"), opening, closing});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const CliRun r = history({QStringLiteral("fleet"), QStringLiteral("--csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = lines(r.out);
    // Header plus one row per valve, with the events of both months folded into each row.
    ASSERT_EQ(rows.size(), 3) << r.out.toStdString();
    // The stamps are parsed as local time and then converted to UTC, matching the CLI's reading of
    // name stamps. This keeps the expectation correct in any time zone.
    const QString last = QDateTime::fromString(QStringLiteral("20260215101000"), QStringLiteral("yyyyMMddHHmmss")).toUTC().toString(Qt::ISODate);
    const QString first = QDateTime::fromString(QStringLiteral("20260115101000"), QStringLiteral("yyyyMMddHHmmss")).toUTC().toString(Qt::ISODate);
    // FV-402 ranks first: 30 to 42 is (42−30)/30 = 40 % on friction_mean, marked "yes". The row
    // also repeats 42, 30 and 40 after that mark.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("1,FV-402,,,%1,%2,no,friction_mean,40,yes,42,30,40,").arg(last, first)))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2,FV-401,"))) << rows[2].toStdString();
    const QStringList steady = rows[2].split(u',');
    ASSERT_GT(steady.size(), 10) << rows[2].toStdString();
    EXPECT_EQ(steady[7], QStringLiteral("friction_mean"));
    // FV-401 went from 30 to 30.6, so 0.6/30 = 2 %. It is marked "no" and ranks second.
    EXPECT_NEAR(steady[8].toDouble(), 2.0, 0.001);
    EXPECT_EQ(steady[9], QStringLiteral("no"));
}

TEST_P(HistoryImportPairCliTest, RefusesWhatIsNoPairAndRecordsNothing)
{
    const auto [opening, closing] = pair(QStringLiteral("FV-401"), QStringLiteral("20260115@100000"), 25.3);
    // A complete pair of a second valve with the same stamp. Mixing its closing ramp with FV-401's
    // opening ramp must be refused.
    const auto [otherOpening, otherClosing] = pair(QStringLiteral("FV-402"), QStringLiteral("20260115@100000"), 25.3);
    const QString step = m_tree.path(QStringLiteral("User/FV-401/step.ana"));
    ASSERT_TRUE(HistoryFixtures::writeStepSignature(step, QStringLiteral("FV-401"), 0.2, 0.5));
    const QString configuration = m_tree.path(QStringLiteral("User/FV-401/Nemorak 3 03.20.kct"));
    ASSERT_TRUE(HistoryFixtures::writeConfiguration(m_tree, configuration, QStringLiteral("SN-1"), QStringLiteral("FV-401"),
                                                    QStringLiteral("25.3")));
    const QString broken = m_tree.path(QStringLiteral("User/FV-401/broken.ana"));
    // The content starts like a signature but cannot be read as one. Only the file name is
    // asserted as the message prefix.
    HistoryFixtures::writeBytes(broken, QByteArray("ANA not a signature"));
    // Exit 1 means the files were read and rejected. Exit 2 means the arguments themselves are
    // wrong and usage is printed. In every case stdout stays empty.
    const struct
    {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{closing, opening}, 1, "give no friction: the first must be an opening ramp"},
        {{opening, otherClosing}, 1, "the files are of two valves (\"FV-401\" and \"FV-402\")"},
        {{step, closing}, 1, "step.ana: a step test; the pair needs two ramp tests"},
        {{opening, configuration}, 1, "Nemorak 3 03.20.kct: not a signature file (.ana, .sig)"},
        {{opening, broken}, 1, "broken.ana: "},
        {{opening, m_tree.path(QStringLiteral("User/missing.ana"))}, 1, "missing.ana"},
        {{opening, closing, QStringLiteral("--time"), QStringLiteral("15.01.2026")}, 2, "\"15.01.2026\" is not a date"},
        {{opening, closing, QStringLiteral("--time")}, 2, "usage: pellorin-cli history"},
        {{opening}, 2, "usage: pellorin-cli history"},
        {{opening, closing, closing}, 2, "usage: pellorin-cli history"},
        {{opening, closing, QStringLiteral("--tag"), QStringLiteral("FV-401")}, 2, "usage: pellorin-cli history"},
    };
    for (const auto &c : cases) {
        QStringList args = c.args;
        // The case rows hold only the arguments after the subcommand.
        args.prepend(QStringLiteral("import-pair"));
        const CliRun r = history(args);
        // Labels any failure below with the full command line of the case.
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // All the cases together recorded nothing, including those whose files were otherwise valid.
    EXPECT_EQ(events(), 0);
}

HISTORY_ON_BOTH_DATABASES(HistoryImportPairCliTest);
} // namespace
