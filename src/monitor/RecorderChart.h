// SPDX-License-Identifier: GPL-2.0-or-later
// The strip chart of the tuning screens. Traces are drawn against a hidden sample axis along
// the bottom (one unit per sample, 200 samples visible at first); a second, visible time axis
// runs inverted along the same edge (0 at the right), carried by an empty series without a
// legend entry. Each sample puts one point into every trace at x = sample axis maximum - 1 and
// then scrolls the chart by one sample.
//
// Every point taken is kept in the chart's own store until clear(); the line series hold only
// the stretch the sample axis shows. A sample only extends the store and moves the sample range;
// the axis and the series follow at the next refresh (at most every kRefreshMs, and at once for
// every other change of the range), so the cost of a sample stays small and does not grow with
// the number of samples kept.
//
// While interactive (stopped or paused) the chart pans horizontally with a mouse drag or the
// Left and Right keys and zooms with the wheel or the Plus and Minus keys.
#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QPointF>

class QLineSeries;
class QValueAxis;

class RecorderChart : public QChartView
{
    Q_OBJECT
public:
    struct Trace
    {
        QString title;
        QColor color;
        bool leftAxis = false; // false: the right axis
    };

    /// `leftTitle` empty: no left axis. The right axis has `rightTitle`, -10 to 110.
    RecorderChart(const QList<Trace> &traces, const QString &leftTitle, const QString &rightTitle,
                  QWidget *parent = nullptr);

    int traceCount() const { return static_cast<int>(m_traces.size()); }
    QLineSeries *series(int trace) const { return m_traces.at(trace).series; }
    QValueAxis *leftAxis() const { return m_left; }
    QValueAxis *rightAxis() const { return m_right; }
    QValueAxis *sampleAxis() const { return m_sample; }
    QValueAxis *timeAxis() const { return m_time; }

    static constexpr int kRefreshMs = 40;

    /// One sample: a point for every trace (values in trace order), then a one-sample scroll.
    void appendSample(const QList<double> &values);
    /// The sample range shown (the sample axis after the next refresh).
    double sampleMin() const { return m_min; }
    double sampleMax() const { return m_max; }
    /// Shows another stretch of samples, at once.
    void setSampleRange(double min, double max);
    /// Brings the axis and the series up to date now.
    void refresh();
    /// Empties every trace; the sample axis goes back to 0 to 200.
    void clear();
    /// Every point taken of a trace (x = sample position).
    const QList<QPointF> &points(int trace) const { return m_traces.at(trace).store; }
    qsizetype sampleCount() const { return m_traces.isEmpty() ? 0 : m_traces.first().store.size(); }

    /// Sets an axis range in the order that never puts the minimum above the maximum.
    static void setRange(QValueAxis *axis, double min, double max);
    /// Sets one end of an axis; refuses a minimum above the maximum (or the reverse) with
    /// `error` and leaves the axis as it is.
    static bool setMinimum(QValueAxis *axis, double min, QString *error);
    static bool setMaximum(QValueAxis *axis, double max, QString *error);

    void setTraceColor(int trace, const QColor &color);
    QColor traceColor(int trace) const { return m_traces.at(trace).color; }

    /// Panning and zoom on or off.
    void setInteractive(bool on) { m_interactive = on; }
    bool interactive() const { return m_interactive; }

    /// Every point kept, one row per sample: "Sample,<trace titles>" and "." decimals.
    bool exportCsv(const QString &path, QString *error) const;
    /// The chart as a PNG picture.
    bool exportPng(const QString &path, QString *error);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct TraceData
    {
        QLineSeries *series = nullptr;
        QColor color;
        QString title;
        QList<QPointF> store;
    };
    void refill();
    void axisMoved();
    void pan(double samples);
    void zoom(double factor);

    QList<TraceData> m_traces;
    QValueAxis *m_left = nullptr;
    QValueAxis *m_right = nullptr;
    QValueAxis *m_sample = nullptr;
    QValueAxis *m_time = nullptr;
    double m_min = 0, m_max = 200;
    bool m_applying = false;
    bool m_refreshQueued = false;
    bool m_interactive = false;
    bool m_dragging = false;
    QPointF m_dragFrom;
};
