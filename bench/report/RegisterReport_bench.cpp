// SPDX-License-Identifier: GPL-2.0-or-later
// The register contents report laid out for tables of 1000 to 16000 registers, half of them
// with a pressure unit read from the unit register at the table's end; the fitted complexity
// shows whether the report grows faster than n log n.
#include "app/core/TqnReport.h"
#include "device/TqnDeviceDef.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {
void RegisterContents(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    TqnDeviceDef table{QString()};
    for (int i = 0; i < n; ++i) {
        table.Lines << QStringLiteral("%1\tREG_%2\tFRW\t0..100\tRegister %2").arg(i % 97).arg(i);
        if (i % 2 == 0)
            table.Labels << QStringLiteral("REG_%1,Register %1\t\tPPRO").arg(i);
    }
    table.Lines << QStringLiteral("3\tUNIT_Ppro\tIRW\t0..9\tProcess pressure unit");
    table.LineCount = static_cast<quint16>(std::min(table.Lines.size(), qsizetype(65535)));
    for (auto _ : state) {
        TqnReport report(table, QStringLiteral("Nemorak 3"));
        benchmark::DoNotOptimize(report.RegisterContents());
    }
    state.SetComplexityN(n);
}
BENCHMARK(RegisterContents)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
