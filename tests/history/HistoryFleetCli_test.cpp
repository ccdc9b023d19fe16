// SPDX-License-Identifier: GPL-2.0-or-later
// "pellorin-cli history fleet" as a process on both database kinds: the ranked table as CSV
// with "." decimals under a decimal-comma locale, its filters, the bands from the settings file
// and bad usage.
#include "HistoryCliFixture.h"

#include "history/HistoryDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// Before each test, seeds the database with six signature events for three valves, each carrying
// only friction_mean and t86. The times count back from the current date, so the age filters and
// the day() texts agree whatever day the test runs.
class HistoryFleetCliTest : public HistoryCliFixture
{
protected:
    void SetUp() override
    {
        HistoryCliFixture::SetUp();
        // Stops when the base fixture skipped or failed, so no database is opened that was never
        // set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_dbs->location())) << db.lastError().toStdString();
        // FV-201 friction 40.5 -> 52.7 (+30.1 %); FV-202 steady; LV-203 T86 1.5 -> 2.1 (+40 %),
        // last tested two years ago. Times count back from now: the age filters see them so.
        const struct
        {
            const char *serial, *tag, *model;
            int daysAgo;
            double friction, t86;
        } sigs[] = {
            {"SN-201", "FV-201", "Nemorak 3", 200, 40.5, 1.2},  {"SN-201", "FV-201", "Nemorak 3", 10, 52.7, 1.25},
            {"SN-202", "FV-202", "Nemorak 3", 199, 60.0, 1.0},  {"SN-202", "FV-202", "Nemorak 3", 9, 61.2, 1.0},
            {"SN-203", "LV-203", "Nemorak 2", 900, 30.0, 1.5},  {"SN-203", "LV-203", "Nemorak 2", 730, 30.0, 2.1},
        };
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto &s : sigs) {
            HistoryEvent e;
            e.kind = QStringLiteral("signature");
            // Every event is set at 09:00 UTC on its calendar day, the same instant day() formats,
            // so the expected CSV dates compare as exact text.
            e.time = QDateTime(now.date().addDays(-s.daysAgo), QTime(9, 0), Qt::UTC);
            e.valve = {QString::fromLatin1(s.serial), QString::fromLatin1(s.model), QString::fromLatin1(s.tag), QStringLiteral("03.20")};
            e.figures = {{QStringLiteral("friction_mean"), s.friction}, {QStringLiteral("t86"), s.t86}};
            ASSERT_GT(db.record(e), 0) << db.lastError().toStdString();
        }
    }

    // Gives the ISO text of a seeded event's time, used to build the expected last_signature and
    // baseline columns.
    static QString day(int daysAgo)
    {
        return QDateTime(QDateTime::currentDateTimeUtc().date().addDays(-daysAgo), QTime(9, 0), Qt::UTC).toString(Qt::ISODate);
    }

    // Puts "fleet" in front of the arguments, so each test passes only the options.
    CliRun fleet(QStringList args)
    {
        args.prepend(QStringLiteral("fleet"));
        return history(args);
    }
};

// SkipEmptyParts drops the empty entry after the final newline, so a table counts as one header
// line plus one row per valve.
QStringList lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

TEST_P(HistoryFleetCliTest, PrintsTheRankedTableAsCsvAndText)
{
    CliRun r = fleet({QStringLiteral("--csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList rows = lines(r.out);
    // One header line plus the three seeded valves.
    ASSERT_EQ(rows.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("rank,tag,serial,model,last_signature,baseline,"))) << rows[0].toStdString();
    // LV-203: t86 +40 % over 30 (1.33) ranks before FV-201: friction +30.1 % over 25 (1.2)
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("1,LV-203,SN-203,Nemorak 2,%1,%2,no,t86,40,yes,").arg(day(730), day(900))))
        << rows[1].toStdString();
    // The change is (52.7 - 40.5) / 40.5 * 100 = 30.1234…, written in the CSV as 30.1235 with a
    // "." decimal.
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2,FV-201,SN-201,Nemorak 3,%1,%2,no,friction_mean,30.1235,yes,52.7,40.5,30.1235,")
                                       .arg(day(10), day(200))))
        << rows[2].toStdString();
    // FV-202 comes last: friction 60 -> 61.2 is only +2 %.
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("3,FV-202,"))) << rows[3].toStdString();

    // Without --csv the text table is printed: space-separated columns, " !" after a worst figure
    // that is beyond its band, and the change with a sign and one decimal (30.1235 -> +30.1%).
    r = fleet({});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    rows = lines(r.out);
    ASSERT_EQ(rows.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("rank  tag"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[2].contains(QStringLiteral("friction_mean !"))) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].contains(QStringLiteral("+30.1%"))) << rows[2].toStdString();
}

TEST_P(HistoryFleetCliTest, AChangeThatRoundsToNothingShowsNoSign)
{
    // friction 40 -> 39.99 (-0.025 %): the text table shows +0.0%, not -0.0%
    HistoryDatabase db;
    ASSERT_TRUE(db.open(m_dbs->location())) << db.lastError().toStdString();
    // (39.99 - 40) / 40 * 100 = -0.025 %, recorded 100 and 5 days back with no software version.
    for (const auto &[daysAgo, friction] : {std::pair{100, 40.0}, std::pair{5, 39.99}}) {
        HistoryEvent e;
        e.kind = QStringLiteral("signature");
        e.time = QDateTime::currentDateTimeUtc().addDays(-daysAgo);
        e.valve = {QStringLiteral("SN-204"), QStringLiteral("Nemorak 3"), QStringLiteral("FV-204"), QString()};
        e.figures = {{QStringLiteral("friction_mean"), friction}};
        ASSERT_GT(db.record(e), 0) << db.lastError().toStdString();
    }
    const CliRun r = fleet({QStringLiteral("--tag"), QStringLiteral("FV-204")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = lines(r.out);
    // The tag filter leaves only FV-204, so the output is the header plus one row.
    ASSERT_EQ(rows.size(), 2) << r.out.toStdString();
    // The surrounding spaces make sure the whole cell is matched, not part of a longer number.
    EXPECT_TRUE(rows[1].contains(QStringLiteral(" +0.0% "))) << rows[1].toStdString();
    EXPECT_FALSE(rows[1].contains(QStringLiteral("-0.0%"))) << rows[1].toStdString();
}

TEST_P(HistoryFleetCliTest, FiltersAndBandsFromTheSettings)
{
    struct Case
    {
        QStringList args;
        QStringList tags;
    };
    // The expected tags are in rank order. LV-203 was last tested 730 days ago and the others 9 or
    // 10 days ago. "lv-*" matching LV-203 shows the tag pattern ignores case. A pattern matching
    // nothing still exits 0 with only the header.
    const Case cases[] = {
        {{QStringLiteral("--model"), QStringLiteral("Nemorak 3")}, {"FV-201", "FV-202"}},
        {{QStringLiteral("--tag"), QStringLiteral("lv-*")}, {"LV-203"}},
        {{QStringLiteral("--older-than"), QStringLiteral("365")}, {"LV-203"}},
        {{QStringLiteral("--newer-than"), QStringLiteral("365")}, {"FV-201", "FV-202"}},
        {{QStringLiteral("--tag"), QStringLiteral("XV-*")}, {}},
    };
    for (const Case &c : cases) {
        CliRun r = fleet(c.args + QStringList{QStringLiteral("--csv")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QStringList got;
        // mid(1) skips the header, and section 1 is the tag column. The seeded tags hold no
        // commas, so a plain split is enough here.
        for (const QString &row : lines(r.out).mid(1))
            got << row.section(u',', 1, 1);
        EXPECT_EQ(got, c.tags) << c.args.join(u' ').toStdString() << ": " << r.out.toStdString();
    }

    // a site that watches friction closer: FV-201 comes first; a bad value is named, not used
    QFile settings(m_tree.binFolder() + QStringLiteral("/Pellorin XP.spf"));
    // Appends CRLF-separated lines. The leading CRLF puts the new keys on their own line even when
    // the file lacks a final newline.
    ASSERT_TRUE(settings.open(QIODevice::Append));
    // With a 12.5 % friction band, FV-201 scores 30.1235 / 12.5 ≈ 2.41, which beats LV-203's 40 /
    // 30 ≈ 1.33. The value "1e" is not a number: it is named on stderr and the run still exits 0.
    settings.write("\r\nHistoryBand_friction_mean=12.5\r\nHistoryBand_t86=1e\r\n");
    settings.close();
    const CliRun r = fleet({QStringLiteral("--csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = lines(r.out);
    ASSERT_EQ(rows.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("1,FV-201,"))) << rows[1].toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("HistoryBand_t86=1e"))) << r.err.toStdString();
}

TEST_P(HistoryFleetCliTest, APlannerMarksABaselineAndClearsIt)
{
    // Runs a whole "history" subcommand against this database, for the list and baseline commands
    // that fleet() does not build.
    auto run = [&](QStringList args) {
        args.prepend(QStringLiteral("history"));
        args << QStringLiteral("--database") << m_dbs->text();
        return runCli(m_tree.binFolder(), args);
    };
    CliRun r = run({QStringLiteral("list"), QStringLiteral("--tag"), QStringLiteral("FV-201"), QStringLiteral("--kind"), QStringLiteral("signature")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList sigs = lines(r.out);
    // One header line plus FV-201's two signatures, the latest last. The first column is the event
    // id.
    ASSERT_EQ(sigs.size(), 3) << r.out.toStdString();
    const QString latest = sigs[2].section(u',', 0, 0);

    // the latest signature as the baseline: FV-201 has not changed since, and drops to the end
    r = run({QStringLiteral("baseline"), latest});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = fleet({QStringLiteral("--csv")});
    QStringList rows = lines(r.out);
    ASSERT_EQ(rows.size(), 4) << r.out.toStdString();
    // With the latest signature as baseline, last_signature and baseline are both day(10) and
    // marked "yes". Nothing has changed, so FV-201 drops to rank 3.
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("3,FV-201,SN-201,Nemorak 3,%1,%1,yes,").arg(day(10)))) << rows[3].toStdString();
    r = run({QStringLiteral("list"), QStringLiteral("--tag"), QStringLiteral("FV-201"), QStringLiteral("--kind"), QStringLiteral("baseline")});
    // Marking a baseline also stores a baseline event, so listing that kind gives a header plus
    // one line.
    EXPECT_EQ(lines(r.out).size(), 2) << r.out.toStdString();

    // Clearing by tag brings back the first signature as baseline, so FV-201 returns to rank 2
    // with marked "no".
    r = run({QStringLiteral("baseline"), QStringLiteral("--clear"), QStringLiteral("--tag"), QStringLiteral("FV-201")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    rows = lines(fleet({QStringLiteral("--csv")}).out);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2,FV-201,"))) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].contains(QStringLiteral(",no,friction_mean,"))) << rows[2].toStdString();

    // what cannot be a baseline, and bad usage
    r = run({QStringLiteral("baseline"), QStringLiteral("999999")});
    // Exit code 1 is for an id that is no stored signature, or a tag with no valve to clear. Exit
    // code 2 is for usage errors: no id, a non-numeric id, or --clear without --tag.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not a stored signature"))) << r.err.toStdString();
    r = run({QStringLiteral("baseline"), QStringLiteral("--clear"), QStringLiteral("--tag"), QStringLiteral("XV-9")});
    EXPECT_EQ(r.exitCode, 1);
    for (const QStringList &args : {QStringList{QStringLiteral("baseline")}, QStringList{QStringLiteral("baseline"), QStringLiteral("first")},
                                    QStringList{QStringLiteral("baseline"), QStringLiteral("--clear")}})
        EXPECT_EQ(run(args).exitCode, 2) << args.join(u' ').toStdString();
}

TEST_P(HistoryFleetCliTest, RefusesBadUsage)
{
    // Covers a non-numeric age, a negative age, --tag without a value, an unknown option, and a
    // stray positional argument. Each must exit 2 and print nothing on stdout.
    for (const QStringList &args : {QStringList{QStringLiteral("--older-than"), QStringLiteral("a year")},
                                    QStringList{QStringLiteral("--newer-than"), QStringLiteral("-3")},
                                    QStringList{QStringLiteral("--tag")}, QStringList{QStringLiteral("--top"), QStringLiteral("5")},
                                    QStringList{QStringLiteral("extra")}}) {
        const CliRun r = fleet(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// Runs every TEST_P of this fixture once per database kind.
HISTORY_ON_BOTH_DATABASES(HistoryFleetCliTest);
} // namespace
