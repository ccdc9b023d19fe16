// SPDX-License-Identifier: GPL-2.0-or-later
// The chart recorder of the PID tuning screen: appending samples (four traces, one scroll per
// sample) while the chart shows the last 200, measured after 0, 25000, 50000 and 75000 samples
// are already kept, so a cost that grows with the samples kept shows up; a sample followed at
// once by the refresh of axis and series; 100000 samples in one go; and the repaint of a chart
// that holds 100000 samples.
#include "monitor/RecorderChart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
std::unique_ptr<RecorderChart> makeChart()
{
    auto chart = std::make_unique<RecorderChart>(
        QList<RecorderChart::Trace>{{QStringLiteral("Setpoint"), Qt::black, true},
                                    {QStringLiteral("Process"), Qt::darkGreen, true},
                                    {QStringLiteral("Command"), Qt::blue, false},
                                    {QStringLiteral("Position"), Qt::red, false}},
        QStringLiteral("Setpoint & Process"), QStringLiteral("Command and Position (%)"));
    chart->resize(900, 400);
    chart->show();
    return chart;
}

void fill(RecorderChart &chart, int n)
{
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.01;
        chart.appendSample({50, 50 + 10 * std::sin(t), 40 + 5 * std::cos(t), 40 + 5 * std::sin(t)});
    }
}

void BM_AppendSample(benchmark::State &state)
{
    auto chart = makeChart();
    fill(*chart, static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const double t = ++i * 0.01;
        chart->appendSample({50, 50 + 10 * std::sin(t), 40 + 5 * std::cos(t), 40 + 5 * std::sin(t)});
    }
    state.counters["kept"] = static_cast<double>(chart->sampleCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendSample)->Arg(0)->Arg(25000)->Arg(50000)->Arg(75000)->Unit(benchmark::kMicrosecond);

// The worst case for the screen: every sample followed at once by the refresh of the axis and
// the four series (in use a refresh follows at most every RecorderChart::kRefreshMs).
void BM_SampleAndRefresh(benchmark::State &state)
{
    auto chart = makeChart();
    fill(*chart, static_cast<int>(state.range(0)));
    chart->refresh();
    int i = 0;
    for (auto _ : state) {
        const double t = ++i * 0.01;
        chart->appendSample({50, 50 + 10 * std::sin(t), 40 + 5 * std::cos(t), 40 + 5 * std::sin(t)});
        chart->refresh();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SampleAndRefresh)->Arg(0)->Arg(75000)->Unit(benchmark::kMicrosecond);

void BM_Append100000(benchmark::State &state)
{
    for (auto _ : state) {
        auto chart = makeChart();
        fill(*chart, 100000);
        benchmark::DoNotOptimize(chart->sampleCount());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Append100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Repaint(benchmark::State &state)
{
    auto chart = makeChart();
    fill(*chart, 100000);
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const double t = state.iterations() * 0.01;
        chart->appendSample({50, 50 + 10 * std::sin(t), 40, 40});
        QCoreApplication::processEvents();
        QPainter p(&image);
        chart->render(&p);
    }
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
