// SPDX-License-Identifier: GPL-2.0-or-later
// The Z table the AGA8 screen computed, in full: 49 rows (temperatures -200 to 760 degF,
// ascending) by 21 columns (pressures 0 to 5000 psi, ascending; the first computed at 10 psi),
// every value in full precision. "Export CSV..." writes it to a file ("." decimals, the
// temperature in the first column, the pressures in the head line); "Close" closes.
#pragma once

#include "fluids/core/TqnAGA8.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class TFormViewInterp : public QDialog
{
    Q_OBJECT
public:
    TFormViewInterp(const TqnAGA8::ZTable &table, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *exportButton() const { return m_export; }

    /// The table as CSV lines.
    static QStringList csvLines(const TqnAGA8::ZTable &table);
    /// Writes the CSV file atomically; false with the reason.
    static bool exportCsv(const QString &path, const TqnAGA8::ZTable &table, QString *error);

private:
    void exportClicked();

    TqnAGA8::ZTable m_table;
    QTableWidget *m_grid;
    QPushButton *m_export;
    QPushButton *m_close;
};
