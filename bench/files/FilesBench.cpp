// SPDX-License-Identifier: GPL-2.0-or-later
// A data log of 65535 records (the most its count field holds): load it, and export it to a
// text file (table built, then written). Target: each under 0.3 s.
#include "diagnostics/core/ExportTables.h"
#include "diagnostics/core/ExportWriter.h"
#include "diagnostics/core/TExportList.h"
#include "foundation/TqnLog.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString fullLog()
{
    static const QString path = [] {
        TqnLog log;
        log.SetDescription(TqnLog::LogDescription(false, false));
        for (int i = 0; i < TqnLog::kMaxRecords; ++i) {
            TLogRecord &r = log.AddRecord();
            r.setTimestampText(QStringLiteral("12:%1:%2 01/02/26").arg(i / 60 % 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')));
            for (int v = 0; v < TLogRecord::kValues; ++v)
                r.Values[v] = static_cast<float>(i) * 0.37f + static_cast<float>(v);
        }
        const QString p = folder().filePath(QStringLiteral("full.lgr"));
        log.SaveToFile(p, QStringLiteral(".lgr"));
        return p;
    }();
    return path;
}

void LoadFullLog(benchmark::State &state)
{
    const QString path = fullLog();
    for (auto _ : state) {
        TqnLog log;
        if (!log.LoadFromFile(path) || log.Count() != TqnLog::kMaxRecords)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(log.Count());
    }
}
BENCHMARK(LoadFullLog)->Unit(benchmark::kMillisecond);

void ExportFullLogToText(benchmark::State &state)
{
    TqnLog log;
    log.LoadFromFile(fullLog());
    const QString out = folder().filePath(QStringLiteral("full.txt"));
    for (auto _ : state) {
        TExportList table;
        table.setLines(ExportTables::logLines(log));
        if (ExportWriter::writeText(table, out) != ExportWriter::Written)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(ExportFullLogToText)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
