// SPDX-License-Identifier: GPL-2.0-or-later
// A fleet history made on the simulator, as a site makes one over months: two valves on one
// line, an opening and a closing ramp signature of each per simulated month, the friction of
// one valve raised between the months (process.friction) and the other left as shipped. The
// signatures are recorded at their simulated dates on both database kinds; the fleet table must
// rank the degrading valve first, with its friction beyond the band, and the steady one within.
#include "TestDatabases.h"

#include "CliProcess.h"
#include "InstallTree.h"
#include "SimProcess.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"
#include "history/HistoryRampPair.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
/// Friction factor of the degrading valve per month (the steady one stays at 1).
constexpr double kWear[] = {1.0, 1.4, 2.0};
constexpr int kMonths = sizeof kWear / sizeof kWear[0];

struct SimRun
{
    QString tag;
    int month = 0;
    QString opening;
    QString closing;
};

/// The signatures, taken once for both database kinds.
class SimulatedFleet
{
public:
    SimulatedFleet()
    {
        acquire();
    }

    bool ready() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QList<SimRun> &runs() const { return m_runs; }

private:
    void acquire()
    {
        if (!m_tree.isValid()) {
            m_error = QStringLiteral("no installation tree");
            return;
        }
        // the acquisitions themselves record nothing: the test records them at their dates
        QFile settings(m_tree.binFolder() + QStringLiteral("/Pellorin XP.spf"));
        if (!settings.open(QIODevice::Append) || settings.write("\r\nHistoryDatabase=off\r\n") < 0) {
            m_error = QStringLiteral("the settings cannot be written");
            return;
        }
        settings.close();
        SimProcess sim;
        if (!sim.start(m_tree.binFolder(), {QStringLiteral("--tag"), QStringLiteral("FV-401"), QStringLiteral("--add"),
                                            QStringLiteral("2,Nemorak 3,,FV-402"), QStringLiteral("--time-scale"), QStringLiteral("100")})) {
            m_error = sim.error();
            return;
        }
        for (int month = 0; month < kMonths; ++month) {
            if (sim.command(QStringLiteral("device 2")) != QStringLiteral("ok")
                || sim.command(QStringLiteral("set process.friction %1").arg(kWear[month])) != QStringLiteral("ok")) {
                m_error = QStringLiteral("the simulator did not take the friction");
                return;
            }
            for (const int address : {1, 2}) {
                SimRun run{address == 1 ? QStringLiteral("FV-401") : QStringLiteral("FV-402"), month, {}, {}};
                for (const bool opening : {true, false}) {
                    const QString out = m_dir.path() + QStringLiteral("/%1-%2-%3.ana").arg(run.tag).arg(month).arg(opening ? "open" : "close");
                    const CliRun r = runCli(m_tree.binFolder(),
                                            {QStringLiteral("signature"), QStringLiteral("--ramp"), QStringLiteral("--start"),
                                             opening ? QStringLiteral("20") : QStringLiteral("80"), QStringLiteral("--stop"),
                                             opening ? QStringLiteral("80") : QStringLiteral("20"), QStringLiteral("--rate"),
                                             QStringLiteral("150"), QStringLiteral("--interval"), QStringLiteral("100"),
                                             QStringLiteral("--out"), out, QStringLiteral("--device"), sim.ptyPath(),
                                             QStringLiteral("--parity"), QStringLiteral("none"), QStringLiteral("--address"),
                                             QString::number(address)});
                    if (r.exitCode != 0) {
                        m_error = QStringLiteral("signature %1: %2").arg(out, r.err);
                        return;
                    }
                    (opening ? run.opening : run.closing) = out;
                }
                m_runs.append(run);
            }
        }
        sim.stop();
    }

    InstallTree m_tree;
    QTemporaryDir m_dir;
    QList<SimRun> m_runs;
    QString m_error;
};

void checkFleet(const SimulatedFleet &sim, const TestDatabases &dbs)
{
    HistoryDatabase db;
    ASSERT_TRUE(db.open(dbs.location())) << db.lastError().toStdString();
    const QDateTime first(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC);
    QMap<QString, QList<double>> friction;
    for (const SimRun &run : sim.runs()) {
        // as "pellorin-cli history import-pair OPENING CLOSING --time T --model M" records it
        HistoryEvent e;
        QString error;
        ASSERT_TRUE(HistoryRampPair::read(run.opening, run.closing, e, error)) << error.toStdString();
        EXPECT_EQ(e.valve.tag, run.tag);
        e.time = first.addMonths(run.month);
        e.program = QStringLiteral("tests");
        e.valve.model = QStringLiteral("Nemorak 3");
        ASSERT_EQ(e.figures.size(), 2) << run.tag.toStdString() << " month " << run.month;
        EXPECT_EQ(e.files.size(), 2);
        friction[run.tag] << e.figures[0].value;
        ASSERT_GT(db.record(e), 0) << db.lastError().toStdString();
    }
    // the simulator's friction shows in the signatures: rising with the wear, steady without
    const QList<double> &worn = friction[QStringLiteral("FV-402")];
    const QList<double> &steady = friction[QStringLiteral("FV-401")];
    ASSERT_EQ(worn.size(), kMonths);
    EXPECT_GT(worn.first(), 0);
    for (int m = 1; m < kMonths; ++m)
        EXPECT_GT(worn[m], worn[m - 1]) << "month " << m;
    EXPECT_NEAR(steady.last() / steady.first(), 1.0, 0.1);

    HistoryFleet fleet(db);
    const QList<HistoryFleetRow> rows = fleet.rows({}, HistoryAlertBands());
    ASSERT_EQ(rows.size(), 2) << fleet.lastError().toStdString();
    EXPECT_EQ(rows[0].tag, QStringLiteral("FV-402"));
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_TRUE(rows[0].beyond);
    EXPECT_TRUE(rows[0].worstFigure.startsWith(QStringLiteral("friction"))) << rows[0].worstFigure.toStdString();
    EXPECT_EQ(rows[0].baselineTime, first);
    EXPECT_EQ(rows[0].lastSignature, first.addMonths(kMonths - 1));
    EXPECT_GT(rows[0].figure(QStringLiteral("friction_mean"))->changePercent, 25.0);
    EXPECT_EQ(rows[1].tag, QStringLiteral("FV-401"));
    EXPECT_FALSE(rows[1].beyond);

    // the trend of the worn valve: the first months within the band, the last beyond it
    const HistoryValveTrend t = fleet.trend(rows[0].valveId, QStringLiteral("friction_mean"), HistoryAlertBands());
    ASSERT_EQ(t.points.size(), kMonths);
    EXPECT_FALSE(t.points.first().beyond);
    EXPECT_TRUE(t.points.last().beyond);
}

// one acquisition (the slow part) for both database kinds
TEST(HistoryFleetSimTest, TheValveWhoseFrictionRoseRanksFirstOnBothDatabases)
{
    const SimulatedFleet sim;
    ASSERT_TRUE(sim.ready()) << sim.error().toStdString();
    for (const TestDatabases::Kind kind : {TestDatabases::SQLite, TestDatabases::PostgreSQL}) {
        SCOPED_TRACE(TestDatabases::name(kind));
        const TestDatabases dbs(kind);
        if (!dbs.isReady())
            GTEST_SKIP() << dbs.reason().toStdString();
        checkFleet(sim, dbs);
    }
}
} // namespace
