// SPDX-License-Identifier: GPL-2.0-or-later
// Retrieval of a whole "Nemorak 3" configuration from nemorak-sim on a pseudo-terminal, paced at
// 19200 baud (--pace: every byte after its wire time, the answer after the request's own wire
// time and the 3.5-character gap), through the configurator's own port, codec and register
// objects. The shipped data tree is read in place; nothing is written.
//
// "wire_s" is the line's physical limit for a row-by-row retrieval: over all rows, the request
// (8 characters) and response (5 + 2 x registers) at 11 bits a character, the 3.5-character
// gap before the response and the 3.5-character gap the master keeps after it. The simulator's
// turnaround (what one transaction takes beyond its wire time and gaps: the pseudo-terminal,
// the simulator's millisecond send timer, process scheduling) is measured first on single
// one-register reads ("turnaround_ms"); "limit_s" adds it once per row. "ratio" is the measured
// time over "limit_s" (target: at most 1.1), "ratio_wire" over the bare wire time. The fast
// retrieval reports its own wire limit ("wire_s"), its speed-up over the last row-by-row run
// ("speedup", target: at least 10) and the rows it filled.
// Run: bench_config
#include "PacedSimSession.h"

#include "comms/TqnModbusPacket.h"
#include "comms/TqnModbusPort.h"
#include "device/ConfigRetrieval.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnRegister.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {
constexpr int kBaud = 19200;

struct Bench
{
    PacedSimSession session{QStringLiteral("Nemorak 3"), QStringLiteral("03.20"), kBaud};
    TqnModbusPort &port = session.port();
    bool ok = session.ok();

    /// The row-by-row physical limit in seconds.
    double limitSeconds() const
    {
        const double charSeconds = 11.0 / kBaud;
        double chars = 0;
        for (int i = 0; i < DeviceCfg->Lines.size(); ++i) {
            const int reg = DeviceCfg->GetOffSet(i);
            int registers = TqnDeviceDef::RegisterCount(DeviceCfg->GetDataType(i));
            if (TqnModbusPacket::isIdentityRegister(static_cast<quint16>(reg)))
                registers = 8;
            if (registers <= 0)
                continue;
            chars += 8 + 5 + 2 * registers + 3.5 + 3.5;
        }
        return chars * charSeconds;
    }

    /// The wire limit of the fast retrieval: one request per run of adjacent registers.
    double fastLimitSeconds() const
    {
        const double charSeconds = 11.0 / kBaud;
        double chars = 0;
        int runRegisters = 0;
        int next = -1;
        auto close = [&] {
            if (runRegisters > 0)
                chars += 8 + 5 + 2 * runRegisters + 3.5 + 3.5;
            runRegisters = 0;
        };
        for (int i = 0; i < DeviceCfg->Lines.size(); ++i) {
            const int reg = DeviceCfg->GetOffSet(i);
            const int registers = TqnDeviceDef::RegisterCount(DeviceCfg->GetDataType(i));
            if (registers <= 0) {
                close();
                next = -1;
                continue;
            }
            if (reg != next || runRegisters + registers > ConfigRetrieval::kMaxRunRegisters)
                close();
            runRegisters += registers;
            next = reg + registers;
        }
        close();
        return chars * charSeconds;
    }

    double lastRowByRow = 0;
    double turnaround = 0; ///< seconds per transaction beyond wire time and gaps
};

Bench &bench()
{
    static Bench b;
    return b;
}

double retrieveOnce(bool fast, int &failed, int &rows)
{
    ConfigRetrieval r(*DeviceCfg, fast);
    QElapsedTimer clock;
    clock.start();
    failed = 0;
    while (!r.atEnd())
        failed += r.step().failed;
    rows = r.rowCount();
    return clock.nsecsElapsed() / 1e9;
}

void BM_Turnaround(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator or port not ready");
        return;
    }
    const int reg = DeviceCfg->FindRegister(QStringLiteral("PORT_ACCESS"));
    constexpr int kReads = 50;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        quint16 value = 0;
        for (int i = 0; i < kReads; ++i)
            b.port.ReadWord(reg, value);
        seconds = clock.nsecsElapsed() / 1e9 / kReads;
        state.SetIterationTime(seconds);
    }
    const double wire = (8 + 5 + 2 + 3.5 + 3.5) * 11.0 / kBaud;
    b.turnaround = std::max(0.0, seconds - wire);
    state.counters["wire_ms"] = wire * 1000;
    state.counters["turnaround_ms"] = b.turnaround * 1000;
}

void BM_RetrieveRowByRow(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator or port not ready");
        return;
    }
    double seconds = 0;
    int failed = 0, rows = 0;
    for (auto _ : state) {
        seconds = retrieveOnce(false, failed, rows);
        state.SetIterationTime(seconds);
    }
    b.lastRowByRow = seconds;
    const double wire = b.limitSeconds();
    const double limit = wire + rows * b.turnaround;
    state.counters["rows"] = rows;
    state.counters["failed"] = failed;
    state.counters["measured_s"] = seconds;
    state.counters["wire_s"] = wire;
    state.counters["limit_s"] = limit;
    state.counters["ratio"] = seconds / limit;
    state.counters["ratio_wire"] = seconds / wire;
}

void BM_RetrieveFast(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator or port not ready");
        return;
    }
    double seconds = 0;
    int failed = 0, rows = 0;
    for (auto _ : state) {
        seconds = retrieveOnce(true, failed, rows);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = rows;
    state.counters["failed"] = failed;
    state.counters["measured_s"] = seconds;
    state.counters["wire_s"] = b.fastLimitSeconds();
    if (b.lastRowByRow > 0)
        state.counters["speedup"] = b.lastRowByRow / seconds;
}
} // namespace

BENCHMARK(BM_Turnaround)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveRowByRow)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_RetrieveFast)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
