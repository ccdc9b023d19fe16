// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis charts driven with real mouse, wheel and key events on the graph screens: long
// curves drawn per pixel column and in full once zoomed in, Home after zooms and pans, axes that
// fit the data, an overlay's colours and dashes, and the response figures beside the graph.
#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/FigureTable.h"
#include "diagnostics/TFormFriction.h"
#include "diagnostics/TFormLogGraph.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QApplication>
#include <QChart>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
using P = TSignaturePoint;

struct Ranges
{
    double x0, x1, l0, l1;
    bool operator==(const Ranges &o) const
    {
        auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); };
        return same(x0, o.x0) && same(x1, o.x1) && same(l0, o.l0) && same(l1, o.l1);
    }
};

Ranges rangesOf(AnalysisChartView *chart)
{
    const QValueAxis *x = chart->bottomAxis() ? chart->bottomAxis() : static_cast<QValueAxis *>(nullptr);
    if (!x)
        x = qobject_cast<QValueAxis *>(chart->chart()->axes(Qt::Horizontal).constFirst());
    return {x->min(), x->max(), chart->leftAxis()->min(), chart->leftAxis()->max()};
}

QPoint plotPoint(AnalysisChartView *chart, double fx, double fy)
{
    const QRectF plot = chart->chart()->plotArea();
    return chart->mapFromScene(chart->chart()->mapToScene(
        QPointF(plot.left() + plot.width() * fx, plot.top() + plot.height() * fy)));
}

void wheel(AnalysisChartView *chart, const QPoint &at, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent e(QPointF(at), QPointF(chart->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart->viewport(), &e);
}

void pan(AnalysisChartView *chart, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(chart->viewport(), Qt::RightButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(chart->viewport()->mapToGlobal(to)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(chart->viewport(), &move);
    QTest::mouseRelease(chart->viewport(), Qt::RightButton, {}, to);
}

/// A step test of `count` samples, 20 ms apart: the command steps every 2000 samples and the
/// position follows; sample 30000 has a single-sample spike of the position to 118 %.
bool writeSteps(const QString &path, int count, const QString &tag = QStringLiteral("FV-101"))
{
    TqnSignature s;
    s.SetDescription(TqnSignature::TypeDescription(true, false, false));
    s.SetTestFlags(1);
    s.SetTag(tag);
    s.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    double pos = 10;
    for (int i = 0; i < count; ++i) {
        TSignaturePoint &p = s.AddPoint();
        const double cmd = 10 + 20 * ((i / 2000) % 4);
        pos += (cmd - pos) * 0.01;
        p.Values[P::Time] = float(i * 0.02);
        p.Values[P::Cmd] = float(cmd);
        p.Values[P::Pos] = float(i == 30000 ? 118.0 : pos);
        p.Values[P::Port1] = float(20 + pos / 10);
        p.Values[P::Port2] = 5;
        p.Values[P::Thrust] = float(pos); // 10 .. 70
        p.Values[P::Balance] = float(12 + pos / 20);
    }
    return s.SaveToFile(path);
}

/// A one-way ramp of 41 samples from `from` to `to` %; falling, the position lags by `lag` %.
bool writeRamp(const QString &path, float from, float to, float lag)
{
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANA") + (to > from ? QStringLiteral("RO") : QStringLiteral("RC"))
                     + QStringLiteral("ATO signature data file"));
    s.SetTag(QStringLiteral("FV-101"));
    s.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("1.0"));
    s.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    for (int i = 0; i < 41; ++i) {
        TSignaturePoint &p = s.AddPoint();
        const float cmd = from + (to - from) * float(i) / 40.0f;
        p.Values[P::Time] = float(i) * 0.5f;
        p.Values[P::Cmd] = cmd;
        p.Values[P::Pos] = to > from ? cmd : std::min(from, cmd + lag);
        p.Values[P::Port1] = 20 + cmd / 10;
        p.Values[P::Port2] = 5;
        p.Values[P::Thrust] = cmd; // 0 .. 100
        p.Values[P::Balance] = (25 + cmd / 10) / 2;
    }
    return s.SaveToFile(path);
}

class AnalysisCharts : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    template <class Form>
    std::unique_ptr<Form> show(int message, qintptr wParam, const QSize &size = QSize(1100, 700))
    {
        auto form = std::make_unique<Form>();
        form->resize(size);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        SystemMessage m(message, wParam);
        QApplication::sendEvent(form.get(), &m);
        QApplication::processEvents();
        return form;
    }
};

// A full signature draws each pixel column's extremes (the spike stays), not every point; zoomed
// in far enough every point of the view is drawn; Home draws the full view per column again.
TEST_F(AnalysisCharts, LongCurvesDrawPerPixelColumnAndInFullWhenZoomedIn)
{
    ASSERT_TRUE(writeSteps(path(QStringLiteral("steps.ana")), TqnSignature::kMaxPoints));
    ASSERT_TRUE(AnalysisFiles::shared().loadSignature(1, path(QStringLiteral("steps.ana"))));
    auto valve = show<TFormValveBaseline>(AnalysisMessage::ValveStandard, 1);
    AnalysisChartView *chart = valve->valveChart();
    QLineSeries *position = chart->curve(QStringLiteral("Position"));
    ASSERT_EQ(chart->curvePoints(QStringLiteral("Position")).size(), TqnSignature::kMaxPoints);
    const int columns = std::max(1024, chart->viewport()->width());
    const qsizetype drawn = position->count();
    EXPECT_LE(drawn, 4 * columns + 2);
    bool spike = false;
    for (const QPointF &p : position->points())
        spike = spike || p.y() == 118.0;
    EXPECT_TRUE(spike);
    EXPECT_LT(chart->markersOf(position)->count(), 4000); // every 25th sample, one per few pixels

    // Ctrl + wheel in until fewer points are in view than the plot has pixel columns
    const Ranges full = rangesOf(chart);
    for (int i = 0; i < 40 && rangesOf(chart).x1 - rangesOf(chart).x0 > 10.0; ++i)
        wheel(chart, plotPoint(chart, 0.45, 0.5), 120, Qt::ControlModifier);
    const Ranges zoomed = rangesOf(chart);
    ASSERT_LE(zoomed.x1 - zoomed.x0, 10.0);
    qsizetype inView = 0;
    for (const QPointF &p : chart->curvePoints(QStringLiteral("Position")))
        inView += p.x() >= zoomed.x0 && p.x() <= zoomed.x1;
    ASSERT_GT(inView, 50);
    EXPECT_GE(position->count(), inView); // all of them, and one beyond each edge
    EXPECT_LE(position->count(), inView + 2);

    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_EQ(rangesOf(chart), full);
    // the full view drawn per column again, with the spike
    EXPECT_LE(position->count(), 4 * columns + 2);
    EXPECT_GT(position->count(), drawn / 2);
    spike = false;
    for (const QPointF &p : position->points())
        spike = spike || p.y() == 118.0;
    EXPECT_TRUE(spike);
}

// An event log whose records all form one event draws its points one per marker cell.
TEST_F(AnalysisCharts, AnEventOfManyRecordsDrawsOneMarkerPerCell)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(true, false));
    log.SetEventRate(1);
    QDateTime t(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < 20000; ++i) {
        TLogRecord &r = log.AddRecord();
        r.setTimestampText(t.addSecs(i).toString(QStringLiteral("hh:mm:ss MM/dd/yy")));
        r.Values[TLogRecord::SP] = float(50 + 40 * std::sin(i * 0.001));
        r.Values[TLogRecord::Pos] = float(50 + 40 * std::cos(i * 0.001));
    }
    ASSERT_TRUE(log.SaveToFile(path(QStringLiteral("one.evt")), QStringLiteral(".evt")));
    ASSERT_TRUE(AnalysisFiles::shared().loadLog(path(QStringLiteral("one.evt"))));
    auto logGraph = show<TFormLogGraph>(AnalysisMessage::ShowEventLog, 0);
    ASSERT_EQ(logGraph->eventCount(), 1);
    AnalysisChartView *chart = logGraph->percentChart();
    QLineSeries *sp = chart->curve(QStringLiteral("SP"));
    EXPECT_EQ(chart->curveMarkers(QStringLiteral("SP")).size(), 20000);
    EXPECT_LT(chart->markersOf(sp)->count(), 3000);
    EXPECT_GT(chart->markersOf(sp)->count(), 100);
}

// Home and "Reset zoom" return to the full view after any mix of wheel zooms, dragged
// rectangles and pans.
TEST_F(AnalysisCharts, HomeAndResetZoomUndoZoomsAndPans)
{
    ASSERT_TRUE(writeSteps(path(QStringLiteral("steps.ana")), 2000));
    ASSERT_TRUE(AnalysisFiles::shared().loadSignature(1, path(QStringLiteral("steps.ana"))));
    auto valve = show<TFormValveBaseline>(AnalysisMessage::ValveStandard, 1);
    AnalysisChartView *chart = valve->thrustChart();
    const Ranges full = rangesOf(chart);
    auto mix = [&] {
        wheel(chart, plotPoint(chart, 0.3, 0.4), 240, Qt::ControlModifier);
        pan(chart, plotPoint(chart, 0.5, 0.5), plotPoint(chart, 0.2, 0.7));
        QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, plotPoint(chart, 0.2, 0.2));
        QTest::mouseMove(chart->viewport(), plotPoint(chart, 0.6, 0.7));
        QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, plotPoint(chart, 0.6, 0.7));
        pan(chart, plotPoint(chart, 0.5, 0.5), plotPoint(chart, 0.9, 0.1));
        EXPECT_FALSE(rangesOf(chart) == full);
    };
    mix();
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_EQ(rangesOf(chart), full);

    mix();
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Reset zoom")) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
            }
    });
    QTest::mouseClick(chart->viewport(), Qt::RightButton, {}, plotPoint(chart, 0.5, 0.5));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(rangesOf(chart), full);
}

// The wheel alone leaves the chart's view alone (the page scrolls); Ctrl + wheel zooms.
TEST_F(AnalysisCharts, TheWheelScrollsAndCtrlWheelZooms)
{
    ASSERT_TRUE(writeSteps(path(QStringLiteral("steps.ana")), 2000));
    ASSERT_TRUE(AnalysisFiles::shared().loadSignature(1, path(QStringLiteral("steps.ana"))));
    auto valve = show<TFormValveBaseline>(AnalysisMessage::ValveStandard, 1);
    AnalysisChartView *chart = valve->thrustChart();
    const Ranges full = rangesOf(chart);
    wheel(chart, plotPoint(chart, 0.5, 0.5), 240, Qt::NoModifier);
    EXPECT_EQ(rangesOf(chart), full);
    wheel(chart, plotPoint(chart, 0.5, 0.5), 240, Qt::ControlModifier);
    EXPECT_LT(rangesOf(chart).x1 - rangesOf(chart).x0, 0.8 * (full.x1 - full.x0));
}

// Axes fit the data with a small margin on round numbers; in an overlay every curve has its own
// colour and the second file's curves are dashed; the ramp pair's figures are shown.
TEST_F(AnalysisCharts, AxesFitTheDataAndOverlayCurvesHaveTheirOwnColours)
{
    ASSERT_TRUE(writeRamp(path(QStringLiteral("open.ana")), 0, 100, 0));
    ASSERT_TRUE(writeRamp(path(QStringLiteral("close.ana")), 100, 0, 4));
    ASSERT_TRUE(AnalysisFiles::shared().loadSignature(1, path(QStringLiteral("open.ana"))));
    ASSERT_TRUE(AnalysisFiles::shared().loadSignature(2, path(QStringLiteral("close.ana"))));
    auto valve = show<TFormValveBaseline>(AnalysisMessage::ValveOverlay, 0);
    // thrust 0 .. 100 on a setpoint axis 0 .. 100
    AnalysisChartView *thrust = valve->thrustChart();
    EXPECT_GE(thrust->leftAxis()->min(), -10);
    EXPECT_LT(thrust->leftAxis()->min(), 0);
    EXPECT_LE(thrust->leftAxis()->max(), 110);
    EXPECT_GT(thrust->leftAxis()->max(), 100);
    EXPECT_GE(thrust->bottomAxis()->min(), -10);
    EXPECT_LE(thrust->bottomAxis()->max(), 110);
    for (AnalysisChartView *chart : valve->charts()) {
        QSet<QRgb> colours;
        for (QLineSeries *c : chart->curves()) {
            colours.insert(c->pen().color().rgb());
            EXPECT_EQ(c->pen().style(), c->name().endsWith(QStringLiteral("_2")) ? Qt::DashLine : Qt::SolidLine)
                << c->name().toStdString();
            EXPECT_EQ(chart->markersOf(c)->color(), c->pen().color()) << c->name().toStdString();
        }
        EXPECT_EQ(colours.size(), chart->curves().size()) << chart->chart()->title().toStdString();
    }
    // the two one-way ramps of the valve give hysteresis and dead band together
    FigureTable *figures = valve->figuresTable();
    ASSERT_TRUE(figures->isVisible());
    ASSERT_EQ(figures->rowCount(), 2);
    EXPECT_EQ(figures->item(0, 0)->text(), QStringLiteral("Hysteresis"));
    EXPECT_EQ(figures->item(0, 1)->text(), QLocale().toString(4.0, 'g', 4));
}

// One one-way ramp alone has no ramp figures: no table, and the graph keeps the width.
TEST_F(AnalysisCharts, AOneWayRampAloneShowsNoFigureTable)
{
    ASSERT_TRUE(writeRamp(path(QStringLiteral("open.ana")), 0, 100, 0));
    ASSERT_TRUE(AnalysisFiles::shared().loadSignature(1, path(QStringLiteral("open.ana"))));
    auto valve = show<TFormValveBaseline>(AnalysisMessage::ValveStandard, 0);
    EXPECT_FALSE(valve->figuresTable()->isVisible());
    EXPECT_GE(valve->valveChart()->width(), valve->width() - 20);
}

// A friction pair's ramps give the figures beside the response graph; its curves and the
// second pair's have colours of their own.
TEST_F(AnalysisCharts, FrictionPairShowsRampFiguresAndDistinctColours)
{
    ASSERT_TRUE(writeRamp(path(QStringLiteral("open.ana")), 0, 100, 0));
    ASSERT_TRUE(writeRamp(path(QStringLiteral("close.ana")), 100, 0, 4));
    for (int slot : {1, 3})
        ASSERT_TRUE(AnalysisFiles::shared().loadSignature(slot, path(QStringLiteral("open.ana"))));
    for (int slot : {2, 4})
        ASSERT_TRUE(AnalysisFiles::shared().loadSignature(slot, path(QStringLiteral("close.ana"))));
    auto friction = show<TFormFriction>(AnalysisMessage::FrictionOverlay, 0);
    ASSERT_TRUE(friction->figuresTable()->isVisible());
    EXPECT_EQ(friction->figuresTable()->item(0, 0)->text(), QStringLiteral("Hysteresis"));
    QSet<QRgb> colours;
    for (QLineSeries *c : friction->responseChart()->curves())
        colours.insert(c->pen().color().rgb());
    EXPECT_EQ(colours.size(), friction->responseChart()->curves().size());
}
} // namespace
