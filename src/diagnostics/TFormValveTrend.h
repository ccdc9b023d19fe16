// SPDX-License-Identifier: GPL-2.0-or-later
// "Valve Trend": one valve's figure over time on a date axis, with its baseline (the first
// signature or the marked one) and the alert band's limit; the points beyond the band stand out
// in red. The figure is chosen in a list; "Export CSV" writes time,value,change_pct,beyond;
// "Export PNG" the chart as a picture; "Export PDF" a report of the valve, the figure, its
// baseline and band, the chart and the table of the points (through ReportPainter).
// The points are read once per figure and kept.
#pragma once

#include "history/HistoryAlertBands.h"
#include "history/HistoryEntry.h"
#include "history/HistoryFleetEntry.h"
#include "history/HistoryLocation.h"

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QImage;
class QLabel;
class QPushButton;
struct ReportDocument;

class TFormValveTrend : public QWidget
{
    Q_OBJECT
public:
    /// The trend of `valve` (its id; tag, serial and model name it in the title and the report).
    TFormValveTrend(const HistoryLocation &location, const HistoryAlertBands &bands, const HistoryValveEntry &valve,
                    const QString &figure, QWidget *parent = nullptr);

    const HistoryValveTrend &trend() const { return m_trend; }
    QChart *chart() const;
    /// The shown trend as CSV: time,value,change_pct,beyond,event ("." decimals, UTC times).
    QString csv() const;
    /// Writes the shown trend as CSV; false with the reason in `error`.
    bool exportCsv(const QString &path, QString &error) const;
    /// Writes the chart as a PNG picture of its size on screen; false with the reason in `error`.
    bool exportPng(const QString &path, QString &error) const;
    /// Writes the shown trend as a PDF report: the valve, the figure, baseline, band, the chart
    /// and every point (local time with its zone, value, change, beyond the band); false with
    /// the reason in `error`.
    bool exportPdf(const QString &path, QString &error) const;

private:
    void load(const QString &figure);
    void exportClicked();
    void exportPngClicked();
    void exportPdfClicked();
    ReportDocument report() const;
    QImage chartPicture() const;
    QString valveName() const;

    HistoryLocation m_location;
    HistoryAlertBands m_bands;
    HistoryValveEntry m_valve;
    HistoryValveTrend m_trend;
    QComboBox *m_figure;
    QChartView *m_view;
    QLabel *m_status;
    QPushButton *m_export;
    QPushButton *m_exportPng;
    QPushButton *m_exportPdf;
};
