// SPDX-License-Identifier: GPL-2.0-or-later
// "Select Process Fluid": the fluids of a loaded table, sorted, with the row of a given name
// selected (the first row, a message and a beep when the table has no such fluid). Typing in
// "Search" selects the first fluid whose name starts with the text (letter case and outer
// blanks ignored); a beep when none does. Selecting a row puts the table's cursor on that
// fluid; a double click is "OK".
#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TqnFluid;
struct TFluidRecord;

class TFormFluidSelector : public QDialog
{
    Q_OBJECT
public:
    TFormFluidSelector(TqnFluid *table, const QString &name, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_search; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    /// The fluid of the selected row (null when the table is empty).
    TFluidRecord *selectedRecord() const;

private:
    void search(const QString &text);
    void rowChosen(int row);

    TqnFluid *m_table;
    QList<TFluidRecord *> m_rows;
    QTableWidget *m_grid;
    QLineEdit *m_search;
    QLabel *m_message;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
