// SPDX-License-Identifier: GPL-2.0-or-later
// "Edit Fluid Table": the current fluid table (FluidTable) in a grid sorted by name, edited in
// place. Typing marks a row "u" (the fluid is in ChangedFluids until the next save); leaving the
// cell commits it to the row's own record: a name that another row already shows is refused
// with "Name exists", a number that does not read is 0. Escape restores the cell from the
// record. The toolbar moves the selection, adds and deletes fluids; the main window's Save, Save
// As and Print messages write or print the table. "X" asks the main window to close the screen.
//
// The selected cell is remembered while the configurator runs (row 1, the first fluid, and
// column 0 at start).
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QTableWidget;
class QToolBar;
struct TFluidRecord;

class TFormFluidTable : public QWidget
{
    Q_OBJECT
public:
    explicit TFormFluidTable(QWidget *parent = nullptr);
    ~TFormFluidTable() override;

    /// Remembered cell: grid row (1 = first fluid, 0 = title row) and column.
    static int RememberedRow;
    static int RememberedColumn;

    QTableWidget *grid() const { return m_grid; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *action(const QString &name) const;
    /// The record a grid row (0-based data row) edits.
    TFluidRecord *recordOfRow(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr; }
    /// The marker text of a data row ("u" or empty).
    QString marker(int row) const;

    /// Files/Save: writes the table; clears the marks. False (after telling the user) on failure.
    bool SaveFile();
    /// Files/Save As: the table takes the file name chosen in the main window, then SaveFile.
    bool SaveFileAs(const QString &fileName);
    /// The grid's texts, one list per row (what Print prints).
    QList<QStringList> gridTexts() const;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void fillGrid();
    void updateMarks();
    void updateCommands();
    void moveTo(int row);
    void addFluid();
    void deleteFluid();
    void printTable();
    void commitPending();
    void restorePending();
    bool keyAccepted(int column, QKeyEvent *key) const;
    void rememberCell();
    bool recordAlive(const TFluidRecord *record) const;

    QToolBar *m_toolBar;
    QTableWidget *m_grid;
    QLabel *m_text;
    QList<TFluidRecord *> m_rows;
    bool m_filling = false;
    int m_pendingRow = -1; ///< the cell a key was typed into, not yet committed
    int m_pendingColumn = -1;
};
