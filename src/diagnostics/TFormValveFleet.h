// SPDX-License-Identifier: GPL-2.0-or-later
// "Valve Fleet": every valve of the valve history with its latest signature figures, the change
// against its baseline and its rank by the worst figure beyond its alert band (HistoryFleet).
// Filters: model, tag pattern (* and ?) and the age of the last signature; Enter in a filter or
// "Refresh" reads the table again. The table is read in a worker thread with a database
// connection of its own ("Reading the history..." meanwhile; the window stays responsive, a
// refresh asked for during a read reads again once it ends, and a window closed during a read
// gets nothing: the worker holds copies only). The rows are kept in memory, so scrolling and
// sorting never wait on the database. A double-click on a valve opens its trend (TFormValveTrend) at its
// worst figure. A valve chosen in the table, "Open Signatures" opens its latest signature (and
// the baseline's beside a single one) in the graphs and "Valve History..." its timeline: the
// evidence of a rank in two clicks. "Export CSV" writes the table as `pellorin-cli history fleet --csv` does,
// "Export xlsx" the same cells as a workbook, "Export PDF" a printed report of the ranking.
#pragma once

#include "history/HistoryAlertBands.h"
#include "history/HistoryFleetEntry.h"
#include "history/HistoryLocation.h"
#include "history/HistoryStoredFiles.h"

#include <QFutureWatcher>

#include <QWidget>

class HistoryFleetTableModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class TFormValveTrend;

class TFormValveFleet : public QWidget
{
    Q_OBJECT
public:
    TFormValveFleet(const HistoryLocation &location, const HistoryAlertBands &bands, QWidget *parent = nullptr);
    /// The history the settings of the application context name, with its bands.
    explicit TFormValveFleet(QWidget *parent = nullptr);

    HistoryFleetTableModel *tableModel() const { return m_model; }
    /// Starts reading the table with the filters as they are; `refreshed` tells when the rows
    /// are shown (or the reason the history cannot be read).
    void refresh();
    /// A read is running or waiting to run; the rows shown are those of the last read.
    bool isReading() const { return m_reading; }
    /// Writes the shown table as CSV; false with the reason in `error`.
    bool exportCsv(const QString &path, QString &error) const;
    /// Writes the shown table as an .xlsx workbook (numbers as numbers, "-" where a value is not
    /// known); false with the reason in `error`.
    bool exportXlsx(const QString &path, QString &error) const;
    /// Writes the shown table as a PDF report (ReportPainter): rank, tag, serial, model, last
    /// signature, worst figure and its change, a valve a line; false with the reason in `error`.
    bool exportPdf(const QString &path, QString &error) const;

signals:
    void trendOpened(TFormValveTrend *trend);
    /// The chosen valve's evidence: its latest signature (and its baseline's beside a single
    /// one), written out of the history, for the graphs.
    void openFiles(const QStringList &paths);
    /// The chosen valve's timeline is asked for (by its serial, or its tag without one).
    void valveHistoryRequested(const QString &tagOrSerial);
    /// A read ended: its rows are shown (true) or its reason is (false).
    void refreshed(bool ok);

private:
    /// What a read in the worker gives back.
    struct Read
    {
        QList<HistoryFleetRow> rows;
        QString error;
    };
    /// Runs in the worker: a connection of its own, opened and closed there.
    static Read read(const HistoryLocation &location, const HistoryAlertBands &bands, const HistoryFleetFilter &filter);
    void readFinished();
    void build();
    void openTrend(const QModelIndex &index);
    /// The row the user chose, or none.
    const HistoryFleetRow *chosenRow() const;
    void updateChoice();
    void openSignatures();
    void openValveHistory();
    void exportClicked();
    void exportXlsxClicked();
    void exportPdfClicked();

    HistoryLocation m_location;
    HistoryAlertBands m_bands;
    QString m_locationError;
    HistoryFleetTableModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QComboBox *m_modelFilter = nullptr;
    QLineEdit *m_tagFilter = nullptr;
    QSpinBox *m_olderThan = nullptr;
    QSpinBox *m_newerThan = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_exportXlsx = nullptr;
    QPushButton *m_exportPdf = nullptr;
    QPushButton *m_openSignatures = nullptr;
    QPushButton *m_openHistory = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_status = nullptr;
    QFutureWatcher<Read> *m_watcher = nullptr;
    bool m_reading = false;
    bool m_readAgain = false;
    HistoryStoredFiles m_stored;
};
