// SPDX-License-Identifier: GPL-2.0-or-later
// A chart of the analysis graphs. Beyond drawing:
//  - Ctrl + mouse wheel zooms around the pointer (the wheel alone is left to the page the chart
//    is on), a left-button drag zooms into the dragged rectangle, a right- or middle-button drag
//    pans, and Home (or the context menu's "Reset zoom") returns to the full view after any mix
//    of zooms and pans;
//  - a crosshair follows the pointer and reads out the nearest drawn point of the visible
//    curves (curve name, x and y; x as date and time on a time axis);
//  - a click on a legend entry hides or shows its curve (with the curve's markers);
//  - a double-click emits doubleClicked() (the graph screens float the graph with it).
//
// Each curve keeps all its points and markers; what is drawn of them is reduced to the plot's
// pixel size (PlotReduction) whenever the view changes, so a curve of a full file draws as fast
// as a short one and every point shows once the view is narrow enough. Each curve is a line
// series; its markers are a scatter series kept as its companion (same axes, shown and hidden
// with it, not in the legend): of a curve drawn as points only (an event) a marker per 6-pixel
// cell, of a line (where they tell the curves apart) one per 32-pixel cell; where a cloud of
// points covers the plot, cells twice as large until at most 1500 markers are drawn.
//
// Value axes fit the data with a small margin on round numbers (AxisScale), ticks on round
// numbers also when zoomed. A time axis takes x as milliseconds since the epoch of the clock
// time read as UTC and labels it with that clock time (no time zone, no daylight saving), at four
// evenly spaced places. Each curve of a chart has its own colour; the curves of a second file
// (their names end in "_2") are dashed. A vertical axis title longer than the plot is high is
// written smaller, down to half its size.
#pragma once

#include <QChartView>
#include <QHash>
#include <QList>
#include <QPointF>

class QAbstractAxis;
class QCategoryAxis;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class AnalysisSeries;

class AnalysisChartView : public QChartView
{
    Q_OBJECT
public:
    explicit AnalysisChartView(const QString &title, QWidget *parent = nullptr);

    /// A bottom axis, a left axis and (when rightCaption is not empty) a right axis.
    void setAxes(const QString &bottomCaption, const QString &leftCaption, const QString &rightCaption = {});
    /// A time bottom axis (x in milliseconds since the epoch, clock time as UTC) labelled in the
    /// QDateTime format `format`, a left axis and (when rightCaption is not empty) a right axis.
    void setTimeAxes(const QString &bottomCaption, const QString &format, const QString &leftCaption,
                     const QString &rightCaption = {});
    /// The bottom value axis (nullptr on a chart with a time axis).
    QValueAxis *bottomAxis() const { return m_bottom; }
    QCategoryAxis *timeAxis() const { return m_time; }
    QString timeFormat() const { return m_timeFormat; }
    void setTimeFormat(const QString &format);
    QValueAxis *leftAxis() const { return m_left; }
    QValueAxis *rightAxis() const { return m_right; }

    /// Adds an empty, hidden-or-shown curve on the left (or right) axis.
    QLineSeries *addCurve(const QString &name, bool rightAxis = false, bool visible = true);
    QLineSeries *curve(const QString &name) const;
    QScatterSeries *markersOf(const QLineSeries *curve) const;
    QList<QLineSeries *> curves() const { return m_curves; }
    /// Replaces a curve's points and markers.
    void setCurveData(const QString &name, const AnalysisSeries &data);
    /// All points of a curve (in order of x) and all its markers, as set; the series draw a
    /// reduction of them.
    QList<QPointF> curvePoints(const QString &name) const;
    QList<QPointF> curveMarkers(const QString &name) const;
    void setCurveVisible(const QString &name, bool visible);

    /// Fixes the left axis range (the others scale to the data).
    void fixLeftRange(double min, double max);
    void releaseLeftRange() { m_leftFixed = false; }
    /// Fixes the right axis range.
    void fixRightRange(double min, double max);
    /// Scales the axes to the visible curves; this is the full view Home returns to.
    void fitToData();
    /// Back to the full view (Home, "Reset zoom").
    void resetView();

    /// Read-out of the crosshair: "" when the pointer is outside the plot.
    QString readout() const;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Data
    {
        QList<QPointF> points;
        QList<QPointF> markers;
    };
    struct View
    {
        double x0 = 0, x1 = 1, l0 = 0, l1 = 1, r0 = 0, r1 = 1;
    };

    void attach(QAbstractSeries *series, bool rightAxis);
    void addLeftRight(const QString &leftCaption, const QString &rightCaption);
    QValueAxis *xAxis() const;
    QValueAxis *yAxisOf(const QLineSeries *curve) const;
    bool xRange(double &min, double &max) const;
    /// Draws the curves' reductions for the current view and puts the ticks on round numbers.
    void refresh();
    void refreshCurve(QLineSeries *curve);
    void updateTicks();
    void applyView(const View &view);
    /// Empties the drawn lines before the axes change: the lines are drawn again for the new
    /// view at once, and laying out the old drawing for it would be work thrown away.
    void clearLines();
    void updateCrosshair(const QPointF &viewPos);
    void hideCrosshair();
    void connectLegend(QLineSeries *curve);
    /// Writes the vertical axis titles smaller (down to half their size) where the plot is
    /// lower than they are long, so they are not cut.
    void fitAxisTitles();
    /// The pixel columns and rows the reduction is made for.
    void measure();
    /// After a layout: titles fitted, and the curves drawn again when the plot grew.
    void plotAreaChanged(const QRectF &plot);

    QValueAxis *m_bottom = nullptr;
    QCategoryAxis *m_time = nullptr;
    QString m_timeFormat;
    QValueAxis *m_left = nullptr;
    QValueAxis *m_right = nullptr;
    bool m_leftFixed = false;
    double m_leftMin = 0, m_leftMax = 0;
    bool m_rightFixed = false;
    double m_rightMin = 0, m_rightMax = 0;
    QList<QLineSeries *> m_curves;
    QHash<const QLineSeries *, QScatterSeries *> m_markers;
    QHash<const QLineSeries *, Data> m_data;
    View m_home;
    bool m_hasHome = false;
    int m_columns = 0; ///< pixel columns the drawn reduction was made for
    int m_rows = 0;
    QGraphicsLineItem *m_vLine = nullptr;
    QGraphicsLineItem *m_hLine = nullptr;
    QGraphicsSimpleTextItem *m_label = nullptr;
    QString m_readout;
    QPoint m_panFrom;
    bool m_panning = false;
    bool m_panMoved = false;
};
