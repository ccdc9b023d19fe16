// SPDX-License-Identifier: GPL-2.0-or-later
// The register picker ("Select Register"): every register of the configuration in memory that
// is not a text register (its display address does not begin with "5"), in table order, by
// display address and description. The find box searches as the user types, from the first
// row, on the description (contains) or the register (address begins with), as the "Search on"
// menu says; "Find Next" searches on from the row after the current one; no match beeps. "OK"
// or a double click answers the current row's address and description.
#pragma once

#include <QDialog>

class QAction;
class QLineEdit;
class QTableWidget;

class TFormSelectReg : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelectReg(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *findBox() const { return m_find; }
    QAction *searchOnDescription() const { return m_onDescription; }
    QAction *searchOnRegister() const { return m_onRegister; }
    /// The current row's address and description (empty when no row is current).
    QString address() const;
    QString description() const;

    /// Shows the picker modally: false when cancelled, else the chosen address and description.
    static bool pick(QWidget *parent, QString &address, QString &description);

private:
    void find(int startRow);

    QTableWidget *m_grid;
    QLineEdit *m_find;
    QAction *m_onDescription;
    QAction *m_onRegister;
};
