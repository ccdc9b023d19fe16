// SPDX-License-Identifier: GPL-2.0-or-later
// The valve history at plant size: 10 000 valves with 20 signature events each (200 000
// events, 10 figures and one stored file each), on SQLite and, when PELLORIN_TEST_PG_STATE
// names a running cluster (run-history-bench.sh), on PostgreSQL. Measured: listing one valve's
// history, the trend of one figure of one valve, the fleet table of every valve, recording one event (a 22 kB signature file,
// its figures and two register changes, committed), and importing 1 000 signature files.
// Target: the look-ups and the record each under 50 ms, the fleet table under 1 s, the import
// under 10 s.
#include "foundation/TqnSignature.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"
#include "history/HistoryImport.h"
#include "history/HistoryLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
constexpr int kValves = 10000;
constexpr int kSignatures = 20;
const char *const kFigures[] = {"steps", "dead_time", "t63", "t86", "settling_time", "overshoot",
                                "GAIN_BASIC", "GAIN_STATIC", "GAIN_ERROR", "NULL_OFFSET"};

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString pgUrl()
{
    const QString state = qEnvironmentVariable("PELLORIN_TEST_PG_STATE");
    QFile f(state + QStringLiteral("/url"));
    if (state.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    qputenv("PGPASSFILE", (state + QStringLiteral("/pgpass")).toLocal8Bit());
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool exec(HistoryDatabase &db, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

/// Fills the database in a few set statements (the same SQL on both kinds); the benchmarks
/// measure reading and recording, not this.
bool populate(HistoryDatabase &db)
{
    if (db.eventCount() >= static_cast<qint64>(kValves) * kSignatures)
        return true;
    QElapsedTimer t;
    t.start();
    const QString valves = QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < %1) ").arg(kValves);
    const QString signatures = QStringLiteral("s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < %1) ").arg(kSignatures);
    QString figures;
    for (const char *f : kFigures)
        figures += QStringLiteral("%1SELECT '%2' AS name").arg(figures.isEmpty() ? QString() : QStringLiteral(" UNION ALL "), QLatin1String(f));
    const bool ok =
        exec(db, QStringLiteral("BEGIN")) &&
        exec(db, valves + QStringLiteral("INSERT INTO valves (identity, serial, model, tag, firmware, last_seen)"
                                         " SELECT 'S:SN' || CAST(x AS TEXT), 'SN' || CAST(x AS TEXT), 'Nemorak 3', 'FV-' || CAST(x AS TEXT), '03.20', 1700000000000 FROM g")) &&
        exec(db, QStringLiteral("WITH RECURSIVE ") + signatures.mid(0) +
                     QStringLiteral("INSERT INTO events (uid, valve_id, kind, occurred, user_name, workstation, program, summary, serial, model, tag, firmware)"
                                    " SELECT 'bench-' || CAST(v.id AS TEXT) || '-' || CAST(s.k AS TEXT), v.id, 'signature',"
                                    " 1500000000000 + s.k * 2592000000 + v.id, 'bench', 'ws-bench', 'bench', 'ANASOATO signature data file', v.serial,"
                                    " v.model, v.tag, v.firmware FROM valves v CROSS JOIN s")) &&
        exec(db, QStringLiteral("INSERT INTO file_contents (sha256, size, content) SELECT 'bench-' || uid, 4, CAST('data' AS %1) FROM events")
                     .arg(db.location().kind() == HistoryLocation::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"))) &&
        exec(db, QStringLiteral("INSERT INTO event_files (event_id, seq, sha256, name, type) SELECT id, 0, 'bench-' || uid, 'Test.ana', 'ana' FROM events")) &&
        exec(db, QStringLiteral("INSERT INTO figures (event_id, name, value) SELECT e.id, f.name, (e.id % 97) / 10.0 FROM events e CROSS JOIN (")
                     + figures + QStringLiteral(") f")) &&
        exec(db, QStringLiteral("COMMIT")) && exec(db, QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "%s: %d valves x %d signatures filled in %.1f s\n", qPrintable(db.location().describe()), kValves, kSignatures,
                 t.elapsed() / 1000.0);
    return ok;
}

QByteArray signatureFile(int n)
{
    TqnSignature s;
    s.SetDescription(TqnSignature::TypeDescription(true, false, false));
    s.SetTag(QStringLiteral("FV-%1").arg(n % kValves + 1));
    s.SetTestFlags(1);
    for (int i = 0; i <= 400; ++i) {
        TSignaturePoint &p = s.AddPoint();
        const double t = i * 0.01;
        p.Values[TSignaturePoint::Time] = static_cast<float>(t);
        p.Values[TSignaturePoint::Cmd] = t >= 1.0 ? 60.0f : 40.0f;
        p.Values[TSignaturePoint::Pos] = static_cast<float>(t > 1.2 ? 40.0 + 20.0 * (1.0 - std::exp(-(t - 1.2) / 0.5)) : 40.0);
        p.Values[TSignaturePoint::Aux] = static_cast<float>(n); // every file is another content
    }
    const QString path = scratch().path() + QStringLiteral("/one.ana");
    s.SaveToFile(path);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fixture
{
    std::unique_ptr<HistoryDatabase> db;
    bool ready = false;
};

Fixture g_fixtures[2];

Fixture &fixture(int kind)
{
    Fixture &f = g_fixtures[kind];
    if (!f.db) {
        f.db = std::make_unique<HistoryDatabase>();
        HistoryLocation location;
        QString error;
        if (kind == 0)
            location = HistoryLocation::sqlite(scratch().path() + QStringLiteral("/history.sqlite"));
        else if (pgUrl().isEmpty() || !HistoryLocation::parse(pgUrl(), QString(), location, error))
            return f;
        f.ready = f.db->open(location) && populate(*f.db);
        if (!f.ready)
            std::fprintf(stderr, "%s\n", qPrintable(f.db->lastError()));
    }
    return f;
}

/// The filled database of the benchmark's kind; nullptr (the benchmark skipped) without one.
Fixture *readyFixture(benchmark::State &state)
{
    Fixture &f = fixture(static_cast<int>(state.range(0)));
    if (f.ready)
        return &f;
    state.SkipWithError("no database (PostgreSQL: run run-history-bench.sh)");
    return nullptr;
}

HistoryFilter valveFilter(int i)
{
    HistoryFilter filter;
    filter.tag = QStringLiteral("FV-%1").arg((i * 7919) % kValves + 1);
    return filter;
}

void BM_ListValveHistory(benchmark::State &state)
{
    Fixture *ready = readyFixture(state);
    if (!ready)
        return;
    Fixture &f = *ready;
    int i = 0;
    for (auto _ : state) {
        const auto events = f.db->events(valveFilter(i++));
        if (events.size() != kSignatures)
            state.SkipWithError("wrong number of events");
        benchmark::DoNotOptimize(events);
    }
}

void BM_TrendOfOneFigure(benchmark::State &state)
{
    Fixture *ready = readyFixture(state);
    if (!ready)
        return;
    Fixture &f = *ready;
    int i = 0;
    for (auto _ : state) {
        const auto points = f.db->trend(valveFilter(i++), QStringLiteral("t63"));
        if (points.size() != kSignatures)
            state.SkipWithError("wrong number of points");
        benchmark::DoNotOptimize(points);
    }
}

/// The fleet table (every valve: latest figures against the baseline, ranked), as the fleet
/// screen and "history fleet" read it. Target: under 1 s for the 10 000 valves.
void BM_FleetTable(benchmark::State &state)
{
    Fixture *ready = readyFixture(state);
    if (!ready)
        return;
    Fixture &f = *ready;
    HistoryFleet fleet(*f.db);
    const HistoryAlertBands bands;
    for (auto _ : state) {
        const QList<HistoryFleetRow> rows = fleet.rows({}, bands);
        if (rows.size() < kValves || rows.first().rank != 1)
            state.SkipWithError(qPrintable(QStringLiteral("fleet table incomplete: %1").arg(fleet.lastError())));
        benchmark::DoNotOptimize(rows);
    }
}

void BM_RecordOneEvent(benchmark::State &state)
{
    Fixture *ready = readyFixture(state);
    if (!ready)
        return;
    Fixture &f = *ready;
    static int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HistoryEvent e;
        e.kind = QStringLiteral("signature");
        e.valve.tag = QStringLiteral("FV-%1").arg(n % kValves + 1);
        e.files = {{QStringLiteral("Test %1.ana").arg(n), QStringLiteral("ana"), signatureFile(n)}};
        for (const char *name : kFigures)
            e.figures.append({QString::fromLatin1(name), n * 0.01});
        e.changes = {{1302, QStringLiteral("PROP_GAIN"), QStringLiteral("1"), QStringLiteral("2"), true},
                     {1304, QStringLiteral("INT_TIME"), QString(), QStringLiteral("0.1"), false}};
        ++n;
        state.ResumeTiming();
        if (f.db->record(e) == 0)
            state.SkipWithError(qPrintable(f.db->lastError()));
    }
}

void BM_Import1000Files(benchmark::State &state)
{
    Fixture *ready = readyFixture(state);
    if (!ready)
        return;
    Fixture &f = *ready;
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = scratch().path() + QStringLiteral("/import-%1-%2/").arg(state.range(0)).arg(round);
        for (int i = 0; i < 1000; ++i) {
            const QString sub = folder + QStringLiteral("FV-%1/").arg(i % 50 + 1);
            QDir().mkpath(sub);
            QFile out(sub + QStringLiteral("Test 20240105@%1.ana").arg(100000 + i));
            out.open(QIODevice::WriteOnly);
            out.write(signatureFile(1000000 * (round + 1) + 10000 * static_cast<int>(state.range(0)) + i));
        }
        ++round;
        state.ResumeTiming();
        const HistoryImport::Result r = HistoryImport::run(*f.db, folder, QString(), HistoryEvent());
        if (r.imported != 1000)
            state.SkipWithError("not every file was imported");
    }
}

const char *kindName(int kind) { return kind == 0 ? "SQLite" : "PostgreSQL"; }
} // namespace

BENCHMARK(BM_ListValveHistory)->Arg(0)->Arg(1)->ArgName("kind")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendOfOneFigure)->Arg(0)->Arg(1)->ArgName("kind")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetTable)->Arg(0)->Arg(1)->ArgName("kind")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecordOneEvent)->Arg(0)->Arg(1)->ArgName("kind")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Import1000Files)->Arg(0)->Arg(1)->ArgName("kind")->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "kind 0 = %s, kind 1 = %s\n", kindName(0), kindName(1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // the connections go before the application object
    for (Fixture &f : g_fixtures)
        f.db.reset();
    return 0;
}
