// SPDX-License-Identifier: GPL-2.0-or-later
// "Valve History": a valve picked by its tag or serial number (typed, then Enter) and the
// timeline of its events, oldest first: configurations, applies and writes with the registers
// they changed (old -> new), calibrations, signatures with their figures, logs. The selected
// event's details are shown beside the list. A signature can be marked as the valve's baseline
// for the fleet table and the trends; a stored signature or log is written to a temporary folder
// and handed to the graphs (signal openFiles), so it opens in the existing graph screens.
// Two events with stored configurations, selected together (Ctrl+click), open in the compare
// window side by side, read-only, older first. A calibration shows each constant it wrote with
// its value before and after (unchanged ones marked so); its timeline row counts them.
#pragma once

#include "history/HistoryEntry.h"
#include "history/HistoryLocation.h"
#include "history/HistoryStoredFiles.h"

#include <QList>
#include <QWidget>

class HistoryDatabase;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class TFormCompare;

class TFormValveHistory : public QWidget
{
    Q_OBJECT
public:
    explicit TFormValveHistory(const HistoryLocation &location, QWidget *parent = nullptr);

    /// Shows the events of the valve with this tag or serial number; false when none.
    bool showValve(const QString &tagOrSerial);
    const QList<HistoryEntry> &events() const { return m_events; }

signals:
    /// A stored file written out to open in the graphs.
    void openFiles(const QStringList &paths);
    /// The compare window opened on two stored configurations.
    void compareOpened(TFormCompare *window);

private:
    void search();
    void showDetails();
    void markBaseline();
    void openStored();
    void compareConfigurations();
    const HistoryEntry *selected() const;
    /// The selected events, oldest first.
    QList<const HistoryEntry *> selectedEvents() const;
    static QString caption(const HistoryEntry &e);

    HistoryLocation m_location;
    QList<HistoryEntry> m_events;
    HistoryStoredFiles m_out;
    QLineEdit *m_search;
    QTreeWidget *m_list;
    QTextBrowser *m_details;
    QPushButton *m_baseline;
    QPushButton *m_open;
    QPushButton *m_compare;
    QLabel *m_status;
    QString m_count; ///< the status line's event count
};
