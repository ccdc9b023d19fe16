// SPDX-License-Identifier: GPL-2.0-or-later
// The Z table is rebuilt every time the AGA8 screen is shown: 49 x 21 density solutions.
// Run: bench_aga8 --benchmark_repetitions=10 --benchmark_report_aggregates_only=false
// and read the best (minimum) time per iteration.
#include "fluids/core/TqnAGA8.h"

#include <benchmark/benchmark.h>

namespace {

// A pipeline gas (the AGA8 report's "Gulf Coast" example), mole percent in screen order.
const TqnAGA8::Composition kPipelineGasPercent = {96.5222, 1.8186, 0.4596, 0.0977, 0.1007, 0.0473, 0.0324,
                                                  0.0664,  0,      0,      0,      0,      0.5956, 0.2595,
                                                  0,       0,      0,      0,      0,      0,      0};

void BM_BuildZTable(benchmark::State &state)
{
    TqnAGA8 aga;
    if (!aga.setCompositionWithoutTable(TqnAGA8::compositionFromScreenPercent(kPipelineGasPercent))) {
        state.SkipWithError("composition refused");
        return;
    }
    for (auto _ : state) {
        aga.BuildZTable();
        benchmark::DoNotOptimize(aga.zTable().data());
        benchmark::ClobberMemory();
    }
    state.counters["solutions"] = TqnAGA8::kTableRows * TqnAGA8::kTableColumns;
}
BENCHMARK(BM_BuildZTable)->Unit(benchmark::kMillisecond);

// What the screen does on showing: characterize and build.
void BM_SetComposition(benchmark::State &state)
{
    TqnAGA8 aga;
    const TqnAGA8::Composition x = TqnAGA8::compositionFromScreenPercent(kPipelineGasPercent);
    for (auto _ : state) {
        aga.SetComposition(x);
        benchmark::DoNotOptimize(aga.zTable().data());
    }
}
BENCHMARK(BM_SetComposition)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
