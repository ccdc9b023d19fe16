// SPDX-License-Identifier: GPL-2.0-or-later
// "Registers" (" Edit Registers "): every writable register of the configuration in memory
// (type code "W" second, type letter not "P") in table order with its display address,
// description and value.
//
//  - A value is edited in place: leaving the cell checks the text against the register's type
//    and range (RegisterValueCheck). A value within them goes into the configuration in memory
//    (when it changed) and the message line is cleared; any other is refused: the table keeps
//    its value, the cell keeps the focus with the text typed, and the message line shows
//    " Value out of range! The valid range is <range>." for five seconds, with a beep.
//  - A double click on a row opens the window "Edit a Register" for it (one at a time; not
//    for a register the connected device lacks: "Register not available on connected
//    Nemorak." blinks in the message line).
//  - The find box searches the description or the register column (contains, letter case
//    ignored) from the first row as the user types; "Find Next" from the row after the
//    current one; no match beeps.
#pragma once

#include "editors/items/ItemScreen.h"

#include "editors/items/TFormEditRegister.h"

#include <QPointer>
#include <QTimer>

class GridFindBar;
class QTableWidget;
class QTableWidgetItem;

class TFormCfgRegisters : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgRegisters(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    /// The find row: "Search on" choice 0 "Description", 1 "Register".
    GridFindBar *findBar() const { return m_find; }
    QLabel *messageLine() const { return m_message; }
    /// The editor window open now; nullptr when none.
    TFormEditRegister *editor() const { return m_editor; }
    /// Opens the editor for a row, as a double click on it does.
    void openEditor(int row);

    /// Whether a type code's register is listed: writable and not of type letter "P".
    static bool isListed(const QString &typeCode);

protected:
    void showExtras() override;

private:
    void fill();
    void valueEdited(QTableWidgetItem *item);
    void find(int searchOn, bool next);
    /// Shows a text blinking in the message line for as long as a notice lasts.
    void blinkMessage(const QString &text);
    void clearMessage();
    int rowOfRegister(int reg) const;
    void showRowValue(int row, const QString &tableText);

    QTableWidget *m_grid;
    GridFindBar *m_find;
    QLabel *m_message;
    QTimer m_blink;
    int m_blinksLeft = 0;
    QString m_blinkText;
    QPointer<TFormEditRegister> m_editor;
    bool m_filling = false;
};
