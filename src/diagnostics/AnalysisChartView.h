// SPDX-License-Identifier: GPL-2.0-or-later
// A chart of the analysis graphs. Beyond drawing:
//  - the mouse wheel zooms around the pointer, a left-button drag zooms into the dragged
//    rectangle, a right- or middle-button drag pans, and Home (or the context menu's
//    "Reset zoom") returns to the full view;
//  - a crosshair follows the pointer and reads out the nearest point of the visible curves
//    (curve name, x and y; x as date and time on a date-time axis);
//  - a click on a legend entry hides or shows its curve (with the curve's markers);
//  - a double-click emits doubleClicked() (the graph screens float the graph with it).
//
// Each curve is a line series; its markers are a scatter series kept as its companion (same
// axes, shown and hidden with it, not in the legend).
#pragma once

#include <QChartView>
#include <QPointer>

class QAbstractAxis;
class QDateTimeAxis;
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
    /// A date-time bottom axis (x in milliseconds since the epoch) with the label format
    /// `format` (QDateTime format), a left axis and (when rightCaption is not empty) a right axis.
    void setTimeAxes(const QString &bottomCaption, const QString &format, const QString &leftCaption,
                     const QString &rightCaption = {});
    /// The bottom value axis (nullptr on a chart with a date-time axis).
    QValueAxis *bottomAxis() const { return m_bottom; }
    QDateTimeAxis *timeAxis() const { return m_time; }
    QValueAxis *leftAxis() const { return m_left; }
    QValueAxis *rightAxis() const { return m_right; }

    /// Adds an empty, hidden-or-shown curve on the left (or right) axis.
    QLineSeries *addCurve(const QString &name, bool rightAxis = false, bool visible = true);
    QLineSeries *curve(const QString &name) const;
    QScatterSeries *markersOf(const QLineSeries *curve) const;
    QList<QLineSeries *> curves() const { return m_curves; }
    /// Replaces a curve's points and markers.
    void setCurveData(const QString &name, const AnalysisSeries &data);
    void setCurveVisible(const QString &name, bool visible);

    /// Fixes the left axis range (the others scale to the data).
    void fixLeftRange(double min, double max);
    void releaseLeftRange() { m_leftFixed = false; }
    /// Fixes the right axis range.
    void fixRightRange(double min, double max);
    /// Scales the axes to the visible curves and forgets any zoom.
    void fitToData();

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
    void attach(QAbstractSeries *series, bool rightAxis);
    void addLeftRight(const QString &leftCaption, const QString &rightCaption);
    QAbstractAxis *xAxis() const;
    bool xRange(double &min, double &max) const;
    void updateCrosshair(const QPointF &viewPos);
    void hideCrosshair();
    void connectLegend(QLineSeries *curve);

    QValueAxis *m_bottom = nullptr;
    QDateTimeAxis *m_time = nullptr;
    QString m_timeFormat;
    QValueAxis *m_left = nullptr;
    QValueAxis *m_right = nullptr;
    bool m_leftFixed = false;
    double m_leftMin = 0, m_leftMax = 0;
    bool m_rightFixed = false;
    double m_rightMin = 0, m_rightMax = 0;
    QList<QLineSeries *> m_curves;
    QHash<const QLineSeries *, QScatterSeries *> m_markers;
    QGraphicsLineItem *m_vLine = nullptr;
    QGraphicsLineItem *m_hLine = nullptr;
    QGraphicsSimpleTextItem *m_label = nullptr;
    QString m_readout;
    QPoint m_panFrom;
    bool m_panning = false;
    bool m_panMoved = false;
};
