// SPDX-License-Identifier: GPL-2.0-or-later
// Transactions per second of a float read (function 3, 2 registers) over a pseudo-terminal at
// 115200 baud against a libmodbus RTU slave: our port's ReadFloat, then a libmodbus master doing
// the same read on the same link. Run: bench_comms; the last line gives our rate as a share of
// libmodbus's.
#include "LibmodbusSlave.h"
#include "PseudoTerminal.h"

#include "comms/QSerialLink.h"
#include "comms/TqnModbusPort.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <bit>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kAddress = 1;
constexpr int kRegister = 1000;

struct Bench
{
    Bench()
        : slave(pty.masterFd(), kAddress, kRegister, 16)
    {
        slave.setFloat(kRegister, 100.0f);
    }
    PseudoTerminal pty;
    LibmodbusSlave slave;
};

Bench &bench()
{
    static Bench b;
    return b;
}

void BM_PortReadFloat(benchmark::State &state)
{
    Bench &b = bench();
    TqnModbusPort port;
    port.setLink(std::make_unique<QSerialLink>(b.pty.slavePath()));
    port.setBaud(115200);
    port.setDeviceAddress(kAddress);
    port.setRetryCount(0);
    port.setRegisterTypeSource([](quint16) -> std::optional<QString> { return QStringLiteral("RWF04"); });
    if (!port.Open()) {
        state.SkipWithError(port.LastError().toLocal8Bit().constData());
        return;
    }
    double value = 0;
    for (auto _ : state) {
        if (!port.ReadFloat(kRegister, value) || value != 100.0) {
            state.SkipWithError("ReadFloat failed");
            break;
        }
    }
    port.Close();
    state.SetItemsProcessed(state.iterations());
}

void BM_LibmodbusReadFloat(benchmark::State &state)
{
    Bench &b = bench();
    const QByteArray path = b.pty.slavePath().toLocal8Bit();
    modbus_t *ctx = modbus_new_rtu(path.constData(), 115200, 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, kAddress) != 0 || modbus_connect(ctx) != 0) {
        state.SkipWithError(modbus_strerror(errno));
        if (ctx)
            modbus_free(ctx);
        return;
    }
    uint16_t regs[2] = {};
    for (auto _ : state) {
        if (modbus_read_registers(ctx, kRegister, 2, regs) != 2) {
            state.SkipWithError(modbus_strerror(errno));
            break;
        }
        const float value = std::bit_cast<float>(uint32_t(regs[0]) << 16 | regs[1]);
        benchmark::DoNotOptimize(value);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PortReadFloat)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LibmodbusReadFloat)->MinTime(3.0)->UseRealTime();

/// The console report plus the two rates side by side.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.iterations > 0 && run.real_accumulated_time > 0)
                rates[run.benchmark_name()] = static_cast<double>(run.iterations) / run.real_accumulated_time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = 0;
    double theirs = 0;
    for (const auto &[name, rate] : reporter.rates) {
        if (name.rfind("BM_PortReadFloat", 0) == 0)
            ours = rate;
        else if (name.rfind("BM_LibmodbusReadFloat", 0) == 0)
            theirs = rate;
    }
    if (ours > 0 && theirs > 0)
        std::printf("ReadFloat at 115200 baud: port %.1f/s, libmodbus %.1f/s, ratio %.3f\n", ours, theirs,
                    ours / theirs);
    benchmark::Shutdown();
    return 0;
}
