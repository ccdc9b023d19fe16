// SPDX-License-Identifier: GPL-2.0-or-later
// The network screen ("FormNetwork"): the network tree of ports and devices, edited through the
// main window's network commands (new port, remove port, add device, delete device, search,
// install) and through value editors shown over a node, chosen by its parent's text. Every
// change is made by the network object, which writes the file at once and reloads; the tree
// shown is rebuilt from its lines, so the screen never holds unsaved edits.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

class TFormNetwork : public QWidget
{
    Q_OBJECT
public:
    static const QString kAllPortsInUse;   ///< "Sorry, all 16 "COM" ports are in use."
    static const QString kDoubleClickHint; ///< "Double click to change value."
    static const QString kInstalled;       ///< the successful installation notice
    static const QString kInstallFailed;   ///< the failed installation notice

    explicit TFormNetwork(QWidget *parent = nullptr);
    ~TFormNetwork() override;

    QTreeWidget *tree() const { return m_tree; }
    QLabel *messageLabel() const { return m_message; }
    QWidget *searchPanel() const { return m_searchPanel; }
    /// The value editor shown over a node, if any.
    QWidget *valueEditor() const { return m_editor; }

    /// The item of a tree line; nullptr when none.
    QTreeWidgetItem *itemOfLine(int line) const;
    /// The tree line of an item; -1 for the transient "COM?:" node.
    static int lineOf(const QTreeWidgetItem *item);
    /// Starts editing a node: shows the editor its parent's text chooses (none for others).
    void startEdit(QTreeWidgetItem *item);
    /// Ends the editing with this value, as leaving the editor does.
    void commitEdit(const QString &value);
    void cancelEdit();
    /// The question Remove asks first when the selected port still holds devices; empty when
    /// there is nothing to confirm.
    Q_INVOKABLE QString removePortQuestion() const;

protected:
    /// Refused (and the search asked to stop) while a search or an install runs on the screen.
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild(int selectLine = -2);
    void applySelectionRules();
    void newPort();
    void removePort();
    void addDevice();
    void deleteDevice();
    void showSearch();
    void install();
    void startSearch();
    void stopSearch();
    void closeSearch();
    /// Hides the search panel (no search running) and enables the tree again.
    void hideSearchPanel();
    void itemExpanded(QTreeWidgetItem *item);
    void notify(const QString &text);
    /// The value the shown editor holds.
    QString editorText() const;
    void editPhone(int line);
    void editModem(int line);

    QTreeWidget *m_tree = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_searchPanel = nullptr;
    QSpinBox *m_first = nullptr;
    QSpinBox *m_last = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_hint = nullptr;
    QPointer<QWidget> m_editor;
    QTreeWidgetItem *m_editItem = nullptr;
    bool m_editing = false;
    bool m_stopRequested = false;
    bool m_searching = false;
    QTreeWidgetItem *m_pressedCurrent = nullptr;
    QTimer m_clickEdit;
    int m_clickEditLine = -1;
};
