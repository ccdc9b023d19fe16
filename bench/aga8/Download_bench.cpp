// SPDX-License-Identifier: GPL-2.0-or-later
// The AGA8 Z table download (49 rows: the 21 Z values through AGA8ARRAY_1, then the row index
// AGA8_TBLINDEX) from our port to nemorak-sim over a pseudo-terminal, with the simulator pacing
// its answers at 19200 baud, set against the physical limit of that line.
//
// The limit counts what a real line cannot avoid: every request and response byte at 11 bits
// (8 data bits, parity, start and stop bit), the 3.5-character gap the device waits before it
// answers, and the 3.5-character gap before the master's next request; the device itself is
// taken to answer at once. A pseudo-terminal moves our requests at once, but the paced simulator
// starts each answer only after the request's own wire time and the 3.5-character gap, so the
// measured time covers the same bytes and gaps as the limit.
//
// Run: bench_aga8_download (about 4 s per iteration); the last line gives the mean time, the
// limit and their ratio.
#include "InstallTree.h"
#include "SimProcess.h"

#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/DevicePortBinding.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnRegister.h"
#include "fluids/core/Aga8Download.h"
#include "fluids/core/Aga8Settings.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr qint32 kBaud = 19200;
constexpr double kBitsPerChar = 11.0;

// RTU frame sizes of one row: write 42 registers (address, function, start, count, byte count,
// 84 data bytes, CRC) and its 8-byte answer; write 1 register (11 bytes) and its answer.
constexpr int kArrayRequest = 1 + 1 + 2 + 2 + 1 + 84 + 2;
constexpr int kIndexRequest = 1 + 1 + 2 + 2 + 1 + 2 + 2;
constexpr int kWriteAnswer = 1 + 1 + 2 + 2 + 2;

double physicalLimitSeconds()
{
    const double charSeconds = kBitsPerChar / kBaud;
    const double perTransactionGaps = 2 * 3.5 * charSeconds; // before the answer, before the next request
    const double row = (kArrayRequest + kWriteAnswer + kIndexRequest + kWriteAnswer) * charSeconds + 2 * perTransactionGaps;
    return TqnAGA8::kTableRows * row;
}

struct Setup
{
    Setup()
    {
        Pellorin = new TqnPellorin(tree.binFolder());
        if (!sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--pace"),
                                          QStringLiteral("--baud"), QString::number(kBaud)})) {
            error = sim.error();
            return;
        }
        DeviceCfg = new TqnDeviceCfg;
        DeviceCfg->SetFolders(tree.root() + QStringLiteral("Definitions/"), tree.root() + QStringLiteral("Templates/Standard/"));
        if (DeviceCfg->LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")) == 0) {
            error = QStringLiteral("no Nemorak 3 template");
            return;
        }
        DeviceCfg->DeviceAddress = 1;
        DeviceCfg->Identified = true;
        port.setLink(LinkFactory::createSerial(sim.ptyPath()));
        port.setBaud(kBaud);
        port.setParity(LinkParity::None);
        port.setRetryCount(0);
        port.setWaitForResponseTime(1000);
        DevicePortBinding::install(port);
        if (!port.Open()) {
            error = port.LastError();
            return;
        }
        TqnRegister::setPort(&port);
        Aga8Settings gas;
        gas.Percent = {96.5222, 1.8186, 0.4596, 0.0977, 0.1007, 0.0473, 0.0324, 0.0664, 0, 0, 0,
                       0,       0.5956, 0.2595, 0,      0,      0,      0,      0,      0,      0};
        gas.buildTable(calculator);
    }
    InstallTree tree;
    SimProcess sim;
    TqnModbusPort port;
    TqnAGA8 calculator;
    QString error;
};

Setup &setup()
{
    static Setup s;
    return s;
}

void BM_DownloadZTable(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toLocal8Bit().constData());
        return;
    }
    for (auto _ : state) {
        QString reason;
        if (!Aga8Download::download(s.calculator.zTable(), {}, &reason)) {
            state.SkipWithError(reason.toLocal8Bit().constData());
            break;
        }
    }
    state.counters["limit_s"] = physicalLimitSeconds();
}

} // namespace

BENCHMARK(BM_DownloadZTable)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    class Reporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns(const std::vector<Run> &runs) override
        {
            for (const Run &r : runs) {
                if (r.iterations > 0 && !r.error_occurred)
                    meanSeconds = r.real_accumulated_time / static_cast<double>(r.iterations);
            }
            ConsoleReporter::ReportRuns(runs);
        }
        double meanSeconds = 0;
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double limit = physicalLimitSeconds();
    if (reporter.meanSeconds > 0)
        std::printf("AGA8 table download at %d baud: %.3f s per table, physical limit %.3f s, ratio %.3f\n", kBaud,
                    reporter.meanSeconds, limit, reporter.meanSeconds / limit);
    TqnRegister::setPort(nullptr);
    setup().port.Close();
    benchmark::Shutdown();
    return 0;
}
