// SPDX-License-Identifier: GPL-2.0-or-later
// The compare window ("Compare files"): the configuration in memory against a comparison file,
// writable registers only. Both grids list the differing registers side by side and scroll
// together; values can be moved from the comparison file into the configuration in memory
// (selected rows, or all), which changes it without saving it.
// A second, read-only mode compares two stored configurations (the valve history's): each side
// is named by its event (date, user, summary), the move and browse buttons are hidden, and the
// registers either side lacks are listed with "No Register" on that side, so configurations of
// two models or firmware versions still compare. Float values are shown in the user's locale;
// what moves is the stored text.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

struct ConfigDifference;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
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

    /// One side of a comparison of two stored configurations: the file and what it was.
    struct StoredSide
    {
        QString path;
        QString caption; ///< the event it was stored with: date, user, summary
    };
    /// Switches to the read-only mode and compares the two files at once. False, with the
    /// reason in message() and empty grids, when either cannot be read as a configuration
    /// (not a table, or no definition of its model and firmware).
    bool compareStored(const StoredSide &first, const StoredSide &second);
    bool readOnly() const { return m_readOnly; }

    QTableWidget *currentGrid() const { return m_current; }
    QTableWidget *comparisonGrid() const { return m_comparison; }
    QLabel *message() const { return m_message; }

private:
    void compare();
    void moveRows(bool all);
    void showDifferences(const QList<ConfigDifference> &found);
    static void addRow(QTableWidget *grid, int address, const QString &description, const QString &type, const QString &value);

    QLabel *m_intro = nullptr;
    QLabel *m_currentTitle = nullptr;
    QLabel *m_comparisonTitle = nullptr;
    QLabel *m_message = nullptr;
    QLineEdit *m_currentFile = nullptr;
    QLineEdit *m_comparisonFile = nullptr;
    QTableWidget *m_current = nullptr;
    QTableWidget *m_comparison = nullptr;
    QPushButton *m_compare = nullptr;
    QPushButton *m_moveSelected = nullptr;
    QPushButton *m_moveAll = nullptr;
    QToolButton *m_browse = nullptr;
    bool m_readOnly = false;
    std::unique_ptr<TqnDeviceCfg> m_table;
};
