// SPDX-License-Identifier: GPL-2.0-or-later
// Transactions per second of a float read (function 3, 2 registers) over a pseudo-terminal at
// 115200 baud against a libmodbus RTU slave: our port's ReadFloat over each serial layer
// (PosixSerialLink, the default on Linux and macOS, and QSerialLink), then a libmodbus master
// doing the same read on the same line, in alternating rounds. Run: bench_comms; the last lines
// give the rates over all rounds and, per serial layer, the median of the per-round ratios
// (ours / libmodbus's of the same round).
#include "LibmodbusSlave.h"
#include "PseudoTerminal.h"

#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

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

void portReadFloat(benchmark::State &state, LinkFactory::SerialKind kind)
{
    Bench &b = bench();
    TqnModbusPort port;
    port.setLink(LinkFactory::createSerial(b.pty.slavePath(), kind));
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

void BM_PortReadFloatPosix(benchmark::State &state)
{
    portReadFloat(state, LinkFactory::SerialKind::Posix);
}

void BM_PortReadFloatQt(benchmark::State &state)
{
    portReadFloat(state, LinkFactory::SerialKind::Qt);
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

/// Rounds of each, alternating, so that a changing machine load falls on all alike. Within a
/// round the default link and libmodbus run back to back, their order swapped every round (A B,
/// then B A), so that a load rising or falling through a round favours neither; QSerialLink
/// (for comparison) comes third. Many short rounds keep the two of a pair close in time and give
/// the median enough pairs: with 16 rounds of 0.25 s a load that changed between two runs moved
/// the median by 0.1 and more.
constexpr int kRounds = 60;
/// Least time of one round, in seconds.
constexpr double kRoundSeconds = 0.05;

/// The console report plus the two rates side by side.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.iterations <= 0 || run.real_accumulated_time <= 0)
                continue;
            // totals per benchmark over all its rounds ("BM_PortReadFloatPosix/round:3/...")
            const std::string name = run.benchmark_name().substr(0, run.benchmark_name().find('/'));
            iterations[name] += static_cast<double>(run.iterations);
            seconds[name] += run.real_accumulated_time;
            cpuSeconds[name] += run.cpu_accumulated_time;
            roundRates[name].push_back(static_cast<double>(run.iterations) / run.real_accumulated_time);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double rate(const std::string &name) const
    {
        const auto it = seconds.find(name);
        return it == seconds.end() || it->second <= 0 ? 0.0 : iterations.at(name) / it->second;
    }
    /// Processor time of the benchmark's thread per transaction, in microseconds.
    double cpuMicroseconds(const std::string &name) const
    {
        const auto it = cpuSeconds.find(name);
        return it == cpuSeconds.end() ? 0.0 : it->second * 1e6 / iterations.at(name);
    }
    /// Median of the per-round ratios of two benchmarks run in alternating rounds.
    double medianRatio(const std::string &a, const std::string &b) const
    {
        const auto ia = roundRates.find(a);
        const auto ib = roundRates.find(b);
        if (ia == roundRates.end() || ib == roundRates.end())
            return 0.0;
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(ia->second.size(), ib->second.size()); ++i)
            ratios.push_back(ia->second[i] / ib->second[i]);
        if (ratios.empty())
            return 0.0;
        std::sort(ratios.begin(), ratios.end());
        const size_t n = ratios.size();
        return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> roundRates;
    std::map<std::string, double> iterations;
    std::map<std::string, double> seconds;
    std::map<std::string, double> cpuSeconds;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int round = 0; round < kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        const auto add = [&suffix](const std::string &name, void (*fn)(benchmark::State &)) {
            benchmark::RegisterBenchmark((name + suffix).c_str(), fn)->MinTime(kRoundSeconds)->UseRealTime();
        };
        if (round % 2 == 0) {
            add("BM_PortReadFloatPosix", BM_PortReadFloatPosix);
            add("BM_LibmodbusReadFloat", BM_LibmodbusReadFloat);
        } else {
            add("BM_LibmodbusReadFloat", BM_LibmodbusReadFloat);
            add("BM_PortReadFloatPosix", BM_PortReadFloatPosix);
        }
        add("BM_PortReadFloatQt", BM_PortReadFloatQt);
    }
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double theirs = reporter.rate("BM_LibmodbusReadFloat");
    for (const char *link : {"Posix", "Qt"}) {
        const std::string name = std::string("BM_PortReadFloat") + link;
        const double ours = reporter.rate(name);
        if (ours > 0 && theirs > 0)
            std::printf("ReadFloat at 115200 baud over %d alternating rounds, %s link: port %.1f/s, libmodbus %.1f/s, "
                        "ratio of totals %.3f, median ratio of paired rounds %.3f; processor time per "
                        "transaction %.1f us against %.1f us\n",
                        kRounds, link, ours, theirs, ours / theirs, reporter.medianRatio(name, "BM_LibmodbusReadFloat"),
                        reporter.cpuMicroseconds(name), reporter.cpuMicroseconds("BM_LibmodbusReadFloat"));
    }
    benchmark::Shutdown();
    return 0;
}
