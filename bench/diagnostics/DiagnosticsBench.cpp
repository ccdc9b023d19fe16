// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program at the largest files its formats hold (65535 points or records), offscreen:
//  - Open*: from the file on disk to the graph screen drawn (load, analysis, charts filled,
//    laid out and painted once): a data log, an event log whose records form one event and one
//    of 4096 events, a step and a ramp signature, and an overlay of two signatures. Counters:
//    peak_MB (the process's peak resident memory above what it held before the open) and
//    x_file (that peak over the file's size);
//  - Figures*: the response figures of a step and of a ramp signature (the ramp runs up and
//    down, so hysteresis and dead band are computed);
//  - Export*: the text export of a data log and of a signature at 16384 and 65535 rows, with the
//    fitted complexity;
//  - Zoom, Pan, Home, Crosshair: one wheel step (Ctrl+wheel, in and out by turns), one pan move
//    of 40 px, Home after zooming and panning, one crosshair move, each with the chart
//    repainted, on the data log's percent chart and on the signature's valve chart.
// DIAGNOSTICS_BENCH_FILES=<folder> keeps the files there.
// Targets: open under 0.5 s, figures under 50 ms, exports n log n at worst, each interaction
// under 50 ms, peak memory under 10 times the file.
#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/TFormLogGraph.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "diagnostics/core/ExportTables.h"
#include "diagnostics/core/ExportWriter.h"
#include "diagnostics/core/StepResponseMetrics.h"
#include "diagnostics/core/TExportList.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QApplication>
#include <QChart>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <fstream>
#include <memory>
#include <string>

namespace {
constexpr int kFull = 65535;
constexpr int kEventSize = 16; // records per event in the many-events log

// The files go to a temporary folder, or to the folder DIAGNOSTICS_BENCH_FILES names (kept, to
// open them in the program).
struct Folder
{
    QTemporaryDir temporary;
    QString kept = qEnvironmentVariable("DIAGNOSTICS_BENCH_FILES");
    QString filePath(const QString &name) const
    {
        return kept.isEmpty() ? temporary.filePath(name) : QDir(kept).filePath(name);
    }
};

Folder &folder()
{
    static Folder dir;
    return dir;
}

// A value that wanders smoothly with a sharp spike now and then (a peak the graph must keep).
float wave(int i, int channel, double scale)
{
    const double t = i * 0.001 + channel;
    double v = 50 + 40 * std::sin(t * (1 + channel * 0.3)) + 3 * std::sin(i * 0.37 + channel);
    if (i % 7919 == 3000 + channel)
        v += 45;
    return static_cast<float>(v * scale);
}

QString writeLog(const QString &name, bool eventLog, int perEvent)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(eventLog, false));
    if (eventLog)
        log.SetEventRate(1);
    QDateTime t(QDate(2026, 3, 1), QTime(0, 0, 0), Qt::UTC);
    for (int i = 0; i < kFull; ++i) {
        TLogRecord &r = log.AddRecord();
        r.setTimestampText(t.toString(QStringLiteral("hh:mm:ss MM/dd/yy")));
        t = t.addSecs(perEvent > 0 && (i + 1) % perEvent == 0 ? 120 : 1);
        for (int v = 0; v < TLogRecord::kValues; ++v)
            r.Values[v] = wave(i, v, v == TLogRecord::Acc ? 0.01 : 1.0);
        r.Values[TLogRecord::Acc] = (i / 500) % 2;
    }
    const QString path = folder().filePath(name);
    log.SaveToFile(path, eventLog ? QStringLiteral(".evt") : QStringLiteral(".lgr"));
    return path;
}

// A ramp runs 0 -> 100 -> 0 % with the position lagging; a step test steps every 512 points
// and the position answers with a first-order lag.
QString writeSignature(const QString &name, bool step, int count)
{
    TqnSignature s;
    s.SetDescription(TqnSignature::TypeDescription(step, false, false));
    s.SetTestFlags(step ? 1 : 0);
    s.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    double pos = 0;
    for (int i = 0; i < count; ++i) {
        TSignaturePoint &p = s.AddPoint();
        double cmd;
        if (step) {
            cmd = 10 + 20 * ((i / 512) % 4);
            pos += (cmd - pos) * 0.05;
        } else {
            const double phase = 2.0 * i / count;
            cmd = 100 * (phase < 1 ? phase : 2 - phase);
            pos += (cmd - pos) * 0.2;
        }
        p.Values[TSignaturePoint::Time] = static_cast<float>(i * 0.05);
        p.Values[TSignaturePoint::Cmd] = static_cast<float>(cmd);
        p.Values[TSignaturePoint::Pos] = static_cast<float>(pos + 0.05 * std::sin(i * 0.7));
        p.Values[TSignaturePoint::Port1] = wave(i, 1, 0.6);
        p.Values[TSignaturePoint::Port2] = wave(i, 2, 0.5);
        p.Values[TSignaturePoint::Thrust] = wave(i, 3, 10);
        p.Values[TSignaturePoint::Balance] = wave(i, 4, 0.4);
    }
    const QString path = folder().filePath(name);
    s.SaveToFile(path);
    return path;
}

const QString &dataLog()
{
    static const QString p = writeLog(QStringLiteral("full.lgr"), false, 0);
    return p;
}
const QString &oneEventLog()
{
    static const QString p = writeLog(QStringLiteral("one.evt"), true, 0);
    return p;
}
const QString &manyEventsLog()
{
    static const QString p = writeLog(QStringLiteral("many.evt"), true, kEventSize);
    return p;
}
const QString &stepSignature()
{
    static const QString p = writeSignature(QStringLiteral("step.ana"), true, kFull);
    return p;
}
const QString &rampSignature()
{
    static const QString p = writeSignature(QStringLiteral("ramp.ana"), false, kFull);
    return p;
}

// Peak resident memory (kB) since the last reset; the reset needs Linux 4.0 or later.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
long statusKb(const std::string &key)
{
    // a /proc file reports no size: read it line by line
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

template<class Form>
std::unique_ptr<Form> showForm(int message, qintptr wParam = 0)
{
    auto form = std::make_unique<Form>();
    form->resize(1100, 700);
    form->show();
    SystemMessage m(message, wParam);
    QCoreApplication::sendEvent(form.get(), &m);
    QCoreApplication::processEvents();
    form->repaint();
    return form;
}

// Opens the file(s) and draws the screen; reports peak memory over the file size.
template<class Form>
void open(benchmark::State &state, const QStringList &paths, bool log, int message, qintptr wParam)
{
    qint64 bytes = 0;
    for (const QString &p : paths)
        bytes += QFileInfo(p).size();
    // the first screen of a kind loads fonts, styles and plugins once per process: not the file's
    {
        auto warm = showForm<Form>(0);
        warm.reset();
        QCoreApplication::processEvents();
    }
    double peakMb = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        malloc_trim(0); // what the previous screen freed goes back, so the peak is this open's
        resetPeak();
        const long before = statusKb("VmRSS:");
        if (log) {
            AnalysisFiles::shared().loadLog(paths.first());
        } else {
            for (int i = 0; i < paths.size(); ++i)
                AnalysisFiles::shared().loadSignature(i + 1, paths.at(i));
        }
        auto form = showForm<Form>(message, wParam);
        state.PauseTiming();
        peakMb = std::max(peakMb, (statusKb("VmHWM:") - before) / 1024.0);
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["x_file"] = peakMb * 1024 * 1024 / static_cast<double>(bytes);
}

void OpenDataLog(benchmark::State &state)
{
    open<TFormLogGraph>(state, {dataLog()}, true, AnalysisMessage::ShowDataLog, 0);
}
BENCHMARK(OpenDataLog)->Unit(benchmark::kMillisecond)->Iterations(2);

void OpenEventLogOneEvent(benchmark::State &state)
{
    open<TFormLogGraph>(state, {oneEventLog()}, true, AnalysisMessage::ShowEventLog, 0);
}
BENCHMARK(OpenEventLogOneEvent)->Unit(benchmark::kMillisecond)->Iterations(1);

void OpenEventLogManyEvents(benchmark::State &state)
{
    open<TFormLogGraph>(state, {manyEventsLog()}, true, AnalysisMessage::ShowEventLog, 0);
}
BENCHMARK(OpenEventLogManyEvents)->Unit(benchmark::kMillisecond)->Iterations(2);

void OpenStepSignature(benchmark::State &state)
{
    open<TFormValveBaseline>(state, {stepSignature()}, false, AnalysisMessage::ValveStandard, 1);
}
BENCHMARK(OpenStepSignature)->Unit(benchmark::kMillisecond)->Iterations(2);

void OpenRampSignature(benchmark::State &state)
{
    open<TFormValveBaseline>(state, {rampSignature()}, false, AnalysisMessage::ValveStandard, 0);
}
BENCHMARK(OpenRampSignature)->Unit(benchmark::kMillisecond)->Iterations(1);

void OpenOverlay(benchmark::State &state)
{
    open<TFormValveBaseline>(state, {stepSignature(), stepSignature()}, false, AnalysisMessage::ValveOverlay, 1);
}
BENCHMARK(OpenOverlay)->Unit(benchmark::kMillisecond)->Iterations(2);

void figures(benchmark::State &state, const QString &path)
{
    TqnSignature s;
    s.LoadFromFile(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(StepResponseMetrics::table(s));
}
void FiguresStep(benchmark::State &state) { figures(state, stepSignature()); }
BENCHMARK(FiguresStep)->Unit(benchmark::kMillisecond)->Iterations(3);
void FiguresRamp(benchmark::State &state) { figures(state, rampSignature()); }
BENCHMARK(FiguresRamp)->Unit(benchmark::kMillisecond)->Iterations(1);

void ExportLogText(benchmark::State &state)
{
    TqnLog log;
    log.LoadFromFile(dataLog());
    while (log.Count() > state.range(0))
        log.DeleteRecord(log.Count() - 1);
    const QString out = folder().filePath(QStringLiteral("log.txt"));
    for (auto _ : state) {
        TExportList table;
        table.setLines(ExportTables::logLines(log));
        if (ExportWriter::writeText(table, out) != ExportWriter::Written)
            state.SkipWithError("export failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ExportLogText)->Arg(16384)->Arg(kFull)->Unit(benchmark::kMillisecond)->Iterations(2)->Complexity();

void ExportSignatureText(benchmark::State &state)
{
    const QString path = writeSignature(QStringLiteral("ramp%1.ana").arg(state.range(0)), false,
                                        static_cast<int>(state.range(0)));
    const QString out = folder().filePath(QStringLiteral("sig.txt"));
    for (auto _ : state) {
        TqnSignature s;
        s.LoadFromFile(path);
        TExportList table;
        table.setLines(ExportTables::signatureLines(s));
        if (ExportWriter::writeText(table, out) != ExportWriter::Written)
            state.SkipWithError("export failed");
        benchmark::DoNotOptimize(StepResponseMetrics::table(s));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ExportSignatureText)->Arg(16384)->Arg(kFull)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// --- interactions on a drawn chart -----------------------------------------------------------

struct Drawn
{
    std::unique_ptr<QWidget> form;
    AnalysisChartView *view = nullptr;
};

Drawn &drawnLog()
{
    static Drawn d = [] {
        Drawn x;
        AnalysisFiles::shared().loadLog(dataLog());
        auto form = showForm<TFormLogGraph>(AnalysisMessage::ShowDataLog);
        x.view = form->percentChart();
        x.form = std::move(form);
        return x;
    }();
    return d;
}

Drawn &drawnSignature()
{
    static Drawn d = [] {
        Drawn x;
        AnalysisFiles::shared().loadSignature(1, stepSignature());
        auto form = showForm<TFormValveBaseline>(AnalysisMessage::ValveStandard, 1);
        x.view = form->valveChart();
        x.form = std::move(form);
        return x;
    }();
    return d;
}

QPointF plotPoint(AnalysisChartView *view, double fx, double fy)
{
    const QRectF plot = view->chart()->plotArea();
    const QPointF inChart(plot.left() + plot.width() * fx, plot.top() + plot.height() * fy);
    return view->mapFromScene(view->chart()->mapToScene(inChart));
}

void wheel(AnalysisChartView *view, const QPointF &at, int delta)
{
    QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &e);
}

void mouse(AnalysisChartView *view, QEvent::Type type, const QPointF &at, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &e);
}

void home(AnalysisChartView *view)
{
    view->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
}

void repaint(AnalysisChartView *view)
{
    QCoreApplication::processEvents();
    view->viewport()->repaint();
}

void zoom(benchmark::State &state, Drawn &d)
{
    AnalysisChartView *view = d.view;
    home(view);
    repaint(view);
    int i = 0;
    for (auto _ : state) {
        // five steps in, five out: the range stays bounded
        wheel(view, plotPoint(view, 0.4, 0.5), (i++ / 5) % 2 == 0 ? 120 : -120);
        repaint(view);
    }
}
void ZoomLog(benchmark::State &state) { zoom(state, drawnLog()); }
BENCHMARK(ZoomLog)->Unit(benchmark::kMillisecond)->Iterations(10);
void ZoomSignature(benchmark::State &state) { zoom(state, drawnSignature()); }
BENCHMARK(ZoomSignature)->Unit(benchmark::kMillisecond)->Iterations(10);

void pan(benchmark::State &state, Drawn &d)
{
    AnalysisChartView *view = d.view;
    home(view);
    wheel(view, plotPoint(view, 0.5, 0.5), 240);
    repaint(view);
    QPointF at = plotPoint(view, 0.5, 0.5);
    mouse(view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    int i = 0;
    for (auto _ : state) {
        at += QPointF((i++ / 4) % 2 == 0 ? 40 : -40, 0);
        mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::RightButton);
        repaint(view);
    }
    mouse(view, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    home(view);
}
void PanLog(benchmark::State &state) { pan(state, drawnLog()); }
BENCHMARK(PanLog)->Unit(benchmark::kMillisecond)->Iterations(8);
void PanSignature(benchmark::State &state) { pan(state, drawnSignature()); }
BENCHMARK(PanSignature)->Unit(benchmark::kMillisecond)->Iterations(8);

void homeAfterZoom(benchmark::State &state, Drawn &d)
{
    AnalysisChartView *view = d.view;
    for (auto _ : state) {
        state.PauseTiming();
        wheel(view, plotPoint(view, 0.3, 0.5), 360);
        repaint(view);
        state.ResumeTiming();
        home(view);
        repaint(view);
    }
}
void HomeLog(benchmark::State &state) { homeAfterZoom(state, drawnLog()); }
BENCHMARK(HomeLog)->Unit(benchmark::kMillisecond)->Iterations(4);
void HomeSignature(benchmark::State &state) { homeAfterZoom(state, drawnSignature()); }
BENCHMARK(HomeSignature)->Unit(benchmark::kMillisecond)->Iterations(4);

void crosshair(benchmark::State &state, Drawn &d)
{
    AnalysisChartView *view = d.view;
    home(view);
    repaint(view);
    int i = 0;
    for (auto _ : state) {
        const double fx = 0.1 + 0.8 * ((i * 37) % 100) / 100.0;
        ++i;
        mouse(view, QEvent::MouseMove, plotPoint(view, fx, 0.5), Qt::NoButton, Qt::NoButton);
        repaint(view);
    }
}
void CrosshairLog(benchmark::State &state) { crosshair(state, drawnLog()); }
BENCHMARK(CrosshairLog)->Unit(benchmark::kMillisecond)->Iterations(10);
void CrosshairSignature(benchmark::State &state) { crosshair(state, drawnSignature()); }
BENCHMARK(CrosshairSignature)->Unit(benchmark::kMillisecond)->Iterations(10);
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
