// SPDX-License-Identifier: GPL-2.0-or-later
// The compare window ("Compare files"): the configuration in memory against a comparison file,
// writable registers only. Both grids list the differing registers side by side and scroll
// together; values can be moved from the comparison file into the configuration in memory
// (selected rows, or all), which changes it without saving it.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TqnDeviceCfg;

class TFormCompare : public QWidget
{
    Q_OBJECT
public:
    explicit TFormCompare(QWidget *parent = nullptr);
    ~TFormCompare() override;

    /// How the browse button asks for the comparison file (start folder; empty: cancelled).
    /// Tests replace it; the default is the platform's file dialog.
    static std::function<QString(QWidget *parent, const QString &folder)> &fileChooser();

    /// Loads a comparison file as the browse button does; false when the table has no rows.
    bool LoadComparison(const QString &path);

    QTableWidget *currentGrid() const { return m_current; }
    QTableWidget *comparisonGrid() const { return m_comparison; }
    QLabel *message() const { return m_message; }

private:
    void compare();
    void moveRows(bool all);
    static void addRow(QTableWidget *grid, int address, const QString &description, const QString &value);

    QLabel *m_message = nullptr;
    QLineEdit *m_currentFile = nullptr;
    QLineEdit *m_comparisonFile = nullptr;
    QTableWidget *m_current = nullptr;
    QTableWidget *m_comparison = nullptr;
    QPushButton *m_compare = nullptr;
    std::unique_ptr<TqnDeviceCfg> m_table;
};
