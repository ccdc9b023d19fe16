// SPDX-License-Identifier: GPL-2.0-or-later
// The fleet view on both database kinds: valves ranked by the figure that rose most over its
// alert band since the baseline, a marked baseline, the filters, a valve's trend with baseline
// and band, the bands from the settings and the table as CSV.
#include "TestDatabases.h"

#include "InstallTree.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The trailing "Z" makes these UTC times, so they compare exactly with the times read back from
// the database.
QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Builds a signature event with a fixed user, workstation, program and version "03.20". The
// figures are moved in, and the model defaults to "Nemorak 3".
HistoryEvent signature(const QString &serial, const QString &tag, const QDateTime &time, QList<HistoryEvent::Figure> figures,
                       const QString &model = QStringLiteral("Nemorak 3"))
{
    HistoryEvent e;
    e.kind = QStringLiteral("signature");
    e.time = time;
    e.user = QStringLiteral("a.novak");
    e.workstation = QStringLiteral("ws-east");
    e.program = QStringLiteral("tests");
    e.valve = {serial, model, tag, QStringLiteral("03.20")};
    e.figures = std::move(figures);
    return e;
}

// Keeps the row order so the ranking itself can be compared.
QStringList tags(const QList<HistoryFleetRow> &rows)
{
    QStringList out;
    for (const HistoryFleetRow &r : rows)
        out << r.tag;
    return out;
}

class HistoryFleetTest : public HistoryOpenTest
{
protected:
    // A failed insert is reported through EXPECT, but the id is still returned so the caller can
    // keep it.
    qint64 record(HistoryEvent e)
    {
        const qint64 id = m_db.record(e);
        EXPECT_GT(id, 0) << m_db.lastError().toStdString();
        return id;
    }

    /// FV-101: friction 100 -> 110 -> 130 (+30 %, band 25: 1.2); FV-102: dead band 0.4 -> 0.72
    /// (+80 %, band 50: 1.6) and friction down; FV-103 steady; FV-104 one signature; FV-105 only
    /// a configuration (never tested); FV-106 a newer signature whose analysis gave no figures.
    void fillFleet()
    {
        // FV-101 friction goes 100 -> 130, a change of +30 %. Over the default 25 % band that
        // gives a severity of 1.2.
        record(signature("SN-101", "FV-101", at("2026-01-10T08:00:00Z"), {{"friction_mean", 100}, {"dead_band", 0.5}, {"t86", 2.0}}));
        record(signature("SN-101", "FV-101", at("2026-04-10T08:00:00Z"), {{"friction_mean", 110}, {"dead_band", 0.5}, {"t86", 2.1}}));
        m_fv101Last = record(signature("SN-101", "FV-101", at("2026-07-10T08:00:00Z"), {{"friction_mean", 130}, {"dead_band", 0.55}, {"t86", 2.2}}));
        // FV-102 dead_band goes (0.72 - 0.4) / 0.4 = +80 %, which over a 50 % band gives 1.6. Its
        // friction goes 200 -> 180 = -10 %.
        record(signature("SN-102", "FV-102", at("2026-01-11T08:00:00Z"), {{"friction_mean", 200}, {"dead_band", 0.4}}));
        record(signature("SN-102", "FV-102", at("2026-06-11T08:00:00Z"), {{"friction_mean", 180}, {"dead_band", 0.72}}));
        record(signature("SN-103", "FV-103", at("2026-02-01T08:00:00Z"), {{"friction_mean", 90}, {"t86", 1.0}}, QStringLiteral("Nemorak 2")));
        record(signature("SN-103", "FV-103", at("2026-08-01T08:00:00Z"), {{"friction_mean", 91}, {"t86", 1.1}}, QStringLiteral("Nemorak 2")));
        // An empty serial and a single signature: there is no later value, so the change is zero.
        record(signature("", "PV-104", at("2025-03-01T08:00:00Z"), {{"friction_mean", 75}}));
        // Kind "retrieve" makes this a configuration event, which carries a figure no signature
        // has.
        HistoryEvent config = signature("SN-105", "FV-105", at("2026-05-01T08:00:00Z"), {{"SUPPLY_PRESS", 4.1}});
        config.kind = QStringLiteral("retrieve");
        record(config);
        record(signature("SN-106", "FV-106", at("2026-01-01T08:00:00Z"), {{"friction_mean", 50}}));
        record(signature("SN-106", "FV-106", at("2026-09-01T08:00:00Z"), {}));
        // a later configuration of FV-101 is no signature and changes nothing in the table
        HistoryEvent later = config;
        later.valve = {QStringLiteral("SN-101"), QStringLiteral("Nemorak 3"), QStringLiteral("FV-101"), QStringLiteral("03.20")};
        later.time = at("2026-10-01T08:00:00Z");
        record(later);
    }

    // Id of FV-101's last signature, checked against the row's latestEventId.
    qint64 m_fv101Last = 0;
};

TEST_P(HistoryFleetTest, RanksValvesByTheWorstFigureBeyondItsBand)
{
    fillFleet();
    HistoryFleet fleet(m_db);
    const QList<HistoryFleetRow> rows = fleet.rows({}, HistoryAlertBands());
    ASSERT_TRUE(fleet.lastError().isEmpty()) << fleet.lastError().toStdString();
    // steady, single-signature and figureless-latest valves rank by their (zero or small)
    // change; the never-tested valve has no rank and comes last
    ASSERT_EQ(tags(rows), (QStringList{"FV-102", "FV-101", "FV-103", "FV-106", "PV-104", "FV-105"})) << tags(rows).join(u' ').toStdString();

    const HistoryFleetRow &worst = rows[0];
    EXPECT_EQ(worst.rank, 1);
    EXPECT_EQ(worst.worstFigure, QStringLiteral("dead_band"));
    EXPECT_NEAR(worst.worstSeverity, 1.6, 1e-9);
    EXPECT_TRUE(worst.beyond);
    // A 10 % fall is not beyond the band.
    EXPECT_NEAR(worst.figure("friction_mean")->changePercent, -10.0, 1e-9);
    EXPECT_FALSE(worst.figure("friction_mean")->beyond);

    const HistoryFleetRow &fv101 = rows[1];
    EXPECT_EQ(fv101.rank, 2);
    EXPECT_EQ(fv101.worstFigure, QStringLiteral("friction_mean"));
    EXPECT_EQ(fv101.latestEventId, m_fv101Last);
    EXPECT_EQ(fv101.lastSignature, at("2026-07-10T08:00:00Z"));
    EXPECT_EQ(fv101.baselineTime, at("2026-01-10T08:00:00Z"));
    EXPECT_FALSE(fv101.baselineMarked);
    EXPECT_DOUBLE_EQ(*fv101.figure("friction_mean")->latest, 130);
    EXPECT_DOUBLE_EQ(*fv101.figure("friction_mean")->baseline, 100);
    EXPECT_NEAR(fv101.figure("friction_mean")->changePercent, 30.0, 1e-9);
    EXPECT_NEAR(fv101.figure("t86")->changePercent, 10.0, 1e-9);
    EXPECT_FALSE(fv101.figure("t86")->beyond);
    // The row has an entry for dead_time even though no FV-101 event recorded it: there is no
    // value, and the change is NaN rather than zero.
    EXPECT_FALSE(fv101.figure("dead_time")->latest.has_value());
    EXPECT_TRUE(std::isnan(fv101.figure("dead_time")->changePercent));

    // the latest signature without figures is the last test; the figures are the latest ones
    const HistoryFleetRow &fv106 = rows[3];
    // lastSignature counts the signature without figures, while latestTime stays at the last
    // signature that has figures.
    EXPECT_EQ(fv106.lastSignature, at("2026-09-01T08:00:00Z"));
    EXPECT_EQ(fv106.latestTime, at("2026-01-01T08:00:00Z"));
    EXPECT_EQ(rows[4].tag, QStringLiteral("PV-104"));
    EXPECT_EQ(rows[4].rank, 5);
    // Rank 0 marks the never-tested valve as unranked. It has no last signature and no worst
    // figure.
    EXPECT_EQ(rows[5].rank, 0);
    EXPECT_FALSE(rows[5].lastSignature.isValid());
    EXPECT_TRUE(rows[5].worstFigure.isEmpty());
}

TEST_P(HistoryFleetTest, AMarkedBaselineReplacesTheFirstSignatureAndIsInTheAuditTrail)
{
    fillFleet();
    HistoryFleet fleet(m_db);
    HistoryFilter fv101;
    fv101.tag = QStringLiteral("FV-101");
    fv101.kind = QStringLiteral("signature");
    // sigs[1] is the middle signature (friction 110); the check on the audit summary confirms
    // which one was taken.
    const QList<HistoryEntry> sigs = m_db.events(fv101);
    ASSERT_EQ(sigs.size(), 3);
    ASSERT_TRUE(fleet.markBaseline(sigs[1].id, QStringLiteral("planner"), QStringLiteral("ws-east"), QStringLiteral("tests")))
        << fleet.lastError().toStdString();

    HistoryFleetFilter only101;
    only101.tagPattern = QStringLiteral("FV-101");
    QList<HistoryFleetRow> rows = fleet.rows(only101, HistoryAlertBands());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].baselineMarked);
    EXPECT_EQ(rows[0].baselineEventId, sigs[1].id);
    // Against the marked baseline, (130 - 110) / 110 ≈ 18.2 %, which stays under the 25 % band.
    EXPECT_NEAR(rows[0].figure("friction_mean")->changePercent, 20.0 / 110.0 * 100.0, 1e-9);
    EXPECT_FALSE(rows[0].beyond);
    // the trend takes the same baseline
    const HistoryValveTrend t = fleet.trend(rows[0].valveId, QStringLiteral("friction_mean"), HistoryAlertBands());
    EXPECT_TRUE(t.baselineMarked);
    EXPECT_DOUBLE_EQ(*t.baseline, 110);

    HistoryFilter marks;
    marks.tag = QStringLiteral("FV-101");
    // Marking writes an event of kind kBaselineKind under the valve's tag. It carries the given
    // user, and its summary names the time of the chosen signature.
    marks.kind = QString::fromLatin1(HistoryFleet::kBaselineKind);
    const QList<HistoryEntry> audit = m_db.events(marks);
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].user, QStringLiteral("planner"));
    EXPECT_TRUE(audit[0].summary.contains(QStringLiteral("2026-04-10T08:00:00Z"))) << audit[0].summary.toStdString();

    // back to the first signature
    ASSERT_TRUE(fleet.clearBaseline(rows[0].valveId, QStringLiteral("planner"), QString(), QString())) << fleet.lastError().toStdString();
    rows = fleet.rows(only101, HistoryAlertBands());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0].baselineMarked);
    EXPECT_NEAR(rows[0].figure("friction_mean")->changePercent, 30.0, 1e-9);

    // only a stored signature can be a baseline
    HistoryFilter retrieve;
    retrieve.kind = QStringLiteral("retrieve");
    const QList<HistoryEntry> configs = m_db.events(retrieve);
    ASSERT_FALSE(configs.isEmpty());
    // A configuration event cannot become a baseline, and neither can an id that does not exist.
    EXPECT_FALSE(fleet.markBaseline(configs[0].id, QString(), QString(), QString()));
    EXPECT_TRUE(fleet.lastError().contains(QStringLiteral("not a stored signature"))) << fleet.lastError().toStdString();
    EXPECT_FALSE(fleet.markBaseline(999999, QString(), QString(), QString()));
}

TEST_P(HistoryFleetTest, FiltersByModelTagPatternAndAgeOfTheLastTest)
{
    fillFleet();
    HistoryFleet fleet(m_db);
    struct Case
    {
        const char *model;
        const char *pattern;
        int minAge;
        int maxAge;
        // Compared after sorting, so the expected list has to be sorted as well.
        QStringList expected; // sorted
    };
    // now: 2026-10-01; last signatures: FV-101 07-10 (83 days), FV-102 06-11 (112), FV-103 08-01
    // (61), PV-104 2025-03-01 (579), FV-105 none, FV-106 09-01 (30)
    const Case cases[] = {
        {"Nemorak 2", "", -1, -1, {"FV-103"}},
        {"", "fv-10?", -1, -1, {"FV-101", "FV-102", "FV-103", "FV-105", "FV-106"}},
        {"", "*104", -1, -1, {"PV-104"}},
        {"", "FV-1*3", -1, -1, {"FV-103"}},
        {"", "FV.10*", -1, -1, {}},
        {"", "", 365, -1, {"FV-105", "PV-104"}},
        {"", "", 90, -1, {"FV-102", "FV-105", "PV-104"}},
        {"", "", -1, 62, {"FV-103", "FV-106"}},
        {"Nemorak 3", "FV-*", 60, 100, {"FV-101"}},
    };
    for (const Case &c : cases) {
        HistoryFleetFilter f;
        f.model = QString::fromLatin1(c.model);
        f.tagPattern = QString::fromLatin1(c.pattern);
        // -1 means no bound. A valve never tested counts as older than any minimum age (365 keeps
        // it with PV-104 at 579 days) but falls outside any maximum. A maximum of 62 keeps only
        // the valves at 61 and 30 days.
        f.minAgeDays = c.minAge;
        f.maxAgeDays = c.maxAge;
        // A fixed "now" keeps the ages independent of the day the test runs.
        f.now = at("2026-10-01T12:00:00Z");
        QStringList got = tags(fleet.rows(f, HistoryAlertBands()));
        got.sort();
        EXPECT_EQ(got, c.expected) << c.model << " / " << c.pattern << " / " << c.minAge << " / " << c.maxAge << ": "
                                   << got.join(u' ').toStdString();
    }
}

TEST_P(HistoryFleetTest, TrendShowsBaselineBandAndThePointsBeyondIt)
{
    fillFleet();
    HistoryFleet fleet(m_db);
    HistoryFleetFilter only101;
    only101.tagPattern = QStringLiteral("FV-101");
    const qint64 valve = fleet.rows(only101, HistoryAlertBands()).value(0).valveId;
    ASSERT_GT(valve, 0);
    const HistoryValveTrend t = fleet.trend(valve, QStringLiteral("friction_mean"), HistoryAlertBands());
    ASSERT_EQ(t.points.size(), 3);
    EXPECT_DOUBLE_EQ(*t.baseline, 100);
    // Default friction band is 25 %, so the limit is 100 * (1 + 25 / 100) = 125. Of the points
    // 100, 110 and 130, only 130 lies above it.
    EXPECT_DOUBLE_EQ(*t.band, 25);
    EXPECT_DOUBLE_EQ(*t.limit, 125);
    EXPECT_EQ(t.points[0].time, at("2026-01-10T08:00:00Z"));
    EXPECT_FALSE(t.points[0].beyond);
    EXPECT_FALSE(t.points[1].beyond);
    EXPECT_TRUE(t.points[2].beyond);
    EXPECT_NEAR(t.points[2].changePercent, 30.0, 1e-9);

    // a figure no signature gives: its first value is the baseline, no band by default
    const HistoryValveTrend supply = fleet.trend(valve, QStringLiteral("SUPPLY_PRESS"), HistoryAlertBands());
    ASSERT_EQ(supply.points.size(), 1);
    // The value comes from the configuration event later copied onto FV-101, so the trend takes
    // figures from events that are not signatures.
    EXPECT_DOUBLE_EQ(*supply.baseline, 4.1);
    EXPECT_FALSE(supply.limit.has_value());
    // An unknown figure gives an empty trend, not an error.
    EXPECT_TRUE(fleet.trend(valve, QStringLiteral("no_such_figure"), HistoryAlertBands()).points.isEmpty());
}

TEST_P(HistoryFleetTest, BandsFromTheSettingsChangeTheRanking)
{
    fillFleet();
    InstallTree tree;
    ASSERT_TRUE(tree.isValid());
    TqnPellorin context(tree.binFolder());
    // "off" removes the dead_band band. "30,5" uses a decimal comma, is rejected with one error
    // naming key and value, and leaves t86 at its 30 % band.
    context.setSetting(QStringLiteral("HistoryBand_friction_mean"), QStringLiteral("12.5"));
    context.setSetting(QStringLiteral("HistoryBand_dead_band"), QStringLiteral("off"));
    context.setSetting(QStringLiteral("HistoryBand_t86"), QStringLiteral("30,5"));
    QStringList errors;
    const HistoryAlertBands bands = HistoryAlertBands::fromContext(context, &errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("HistoryBand_t86=30,5"))) << errors[0].toStdString();
    EXPECT_DOUBLE_EQ(*bands.band(QStringLiteral("t86")), 30.0);
    EXPECT_FALSE(bands.band(QStringLiteral("dead_band")).has_value());

    HistoryFleet fleet(m_db);
    const QList<HistoryFleetRow> rows = fleet.rows({}, bands);
    ASSERT_GE(rows.size(), 2);
    // friction +30 % over a 12.5 % band now outranks the dead band nobody watches
    EXPECT_EQ(rows[0].tag, QStringLiteral("FV-101"));
    // FV-101 scores 30 / 12.5 = 2.4.
    EXPECT_NEAR(rows[0].worstSeverity, 30.0 / 12.5, 1e-9);
    for (const HistoryFleetRow &r : rows) {
        if (r.tag == QStringLiteral("FV-102")) {
            // With no dead_band band, FV-102 cannot be beyond. Its only other figure is a friction
            // fall, so it ranks behind FV-101 and at least one other valve.
            EXPECT_FALSE(r.figure("dead_band")->band.has_value());
            EXPECT_FALSE(r.beyond);
            EXPECT_GT(r.rank, 2);
        }
    }
}

TEST_P(HistoryFleetTest, CsvHasPointDecimalsAndQuotesTexts)
{
    // The tag holds a comma and quotes, so the CSV must quote the field and double the inner
    // quotes.
    record(signature("SN-1", "FV,7 \"east\"", at("2026-01-10T08:00:00Z"), {{"friction_mean", 25.3}, {"t86", 1e-5}}));
    record(signature("SN-1", "FV,7 \"east\"", at("2026-03-10T08:00:00Z"), {{"friction_mean", 33.5}, {"t86", 2e-5}}));
    HistoryFleet fleet(m_db);
    const QStringList lines = HistoryFleet::csv(fleet.rows({}, HistoryAlertBands())).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("rank,tag,serial,model,last_signature,baseline,baseline_marked,worst_figure,"
                                                   "worst_change_pct,beyond_band,friction_mean,friction_mean_baseline,friction_mean_change_pct")))
        << lines[0].toStdString();
    // t86 goes 1e-5 -> 2e-5, a change of +100 %. Over its 30 % band that is ≈ 3.33, which beats
    // friction (33.5 - 25.3) / 25.3 = 32.4111 % over 25 % ≈ 1.30, so t86 is the worst figure.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,\"FV,7 \"\"east\"\"\",SN-1,Nemorak 3,2026-03-10T08:00:00Z,2026-01-10T08:00:00Z,no,"
                                                   "t86,100,yes,33.5,25.3,32.4111")))
        << lines[1].toStdString();
}

HISTORY_ON_BOTH_DATABASES(HistoryFleetTest);

// One text for a change in the CLI table, the fleet screen and the trend report: a change that
// rounds to nothing is no fall, whatever its sign before rounding.
TEST(HistoryFleetChangeText, OneDecimalSignedAndNeverMinusZero)
{
    // The change is rounded to one decimal with the sign always shown. A value that rounds to zero
    // shows "+". The decimal sign follows the locale (-5.25 shows -5,3 in German), and NaN or
    // infinity give empty text.
    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct
    {
        double percent;
        QLocale locale;
        const char *expected;
    } cases[] = {
        {40.0, c, "+40.0%"},      {-0.02, c, "+0.0%"},       {-0.04999, c, "+0.0%"}, {0.04, c, "+0.0%"},
        {-12.34, c, "-12.3%"},    {25.3, c, "+25.3%"},       {1234.56, c, "+1234.6%"},
        {-0.02, de, "+0,0%"},     {66.66666, de, "+66,7%"},  {-5.25, de, "-5,3%"},
        {std::nan(""), c, ""},    {INFINITY, c, ""},
    };
    for (const auto &k : cases)
        EXPECT_EQ(HistoryFleet::changeText(k.percent, k.locale).toStdString(), k.expected) << k.percent;
    // The optional third argument replaces the "%" suffix.
    EXPECT_EQ(HistoryFleet::changeText(-0.01, de, QStringLiteral(" %")), QStringLiteral("+0,0 %"));
}
} // namespace
