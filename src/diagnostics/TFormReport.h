// SPDX-License-Identifier: GPL-2.0-or-later
// A printed report of a graph screen. It holds two layouts:
//  - the full report (US Letter, portrait): page 1 is the header band (user name, report title,
//    date and time of printing, tag, description, file name and their #2 counterparts, page
//    label, logo) and the valve data block; page 2 repeats the header and draws the screen's
//    graphs one below the other (extra tables, such as response figures, follow on page 1 or a
//    page of their own);
//  - the single-graph report (US Letter, landscape): the header and one graph, as large as the
//    page allows.
// The graphs are copies of the screen's charts with all their series (ReportChart). The same
// paint() draws the print preview, the printer's pages and a PDF file.
#pragma once

#include "diagnostics/core/SignatureReportItems.h"

#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>

class AnalysisChartView;
class QPagedPaintDevice;
class QPainter;
class QWidget;

class TFormReport
{
public:
    explicit TFormReport(const QString &title);
    virtual ~TFormReport();

    const QString &title() const { return m_title; }
    const QString &userName() const { return m_userName; }

    /// The files of the report: the first, and the second when it was kept (its tag differs).
    void setFiles(const SignatureReportItems &first, const SignatureReportItems &second);
    /// The file names of the header ("Filename", "#2", "#3", "#4"); by default those of the
    /// files. A friction report names both files of each pair.
    void setFileNames(const QStringList &paths) { m_fileNames = paths; }
    void setCharts(const QList<AnalysisChartView *> &charts);
    /// A table printed after the valve data (first row: headings), under `caption`.
    void setTable(const QString &caption, const QList<QStringList> &rows);
    /// The tag caption of the graph page ("Tag Name"; the log report says "Tag Number").
    void setGraphPageTagCaption(const QString &caption) { m_graphTagCaption = caption; }

    static QPageLayout pageLayout(bool full);
    /// Paints the full report (`full`) or the single-graph report of chart `graph` (0-based).
    /// False, with the reason in `error`, when nothing could be painted.
    bool paint(QPagedPaintDevice &device, bool full, int graph, QString *error = nullptr) const;
    /// Writes the report as a PDF file.
    bool writePdf(const QString &path, bool full, int graph, QString *error = nullptr) const;

    /// The name of the user logged on to the system; "unknown" when the system gives none.
    static QString systemUserName();

    /// The valve data rows: group caption (empty inside a group), caption, value of each file.
    struct ValveRow
    {
        QString group;
        QString caption;
        QStringList values;
    };
    QList<ValveRow> valveRows() const;

private:
    struct Page;
    qreal paintHeader(QPainter &painter, const Page &page, int number, const QString &tagCaption) const;
    qreal paintValveData(QPainter &painter, const Page &page, qreal top) const;
    qreal paintTable(QPainter &painter, const Page &page, qreal top) const;
    void paintCharts(QPainter &painter, const Page &page, qreal top, const QList<AnalysisChartView *> &charts) const;

    QString m_title;
    QString m_userName;
    SignatureReportItems m_first;
    SignatureReportItems m_second;
    QStringList m_fileNames;
    QList<QPointer<AnalysisChartView>> m_charts;
    QString m_tableCaption;
    QList<QStringList> m_table;
    QString m_graphTagCaption = QStringLiteral("Tag Name");
};
