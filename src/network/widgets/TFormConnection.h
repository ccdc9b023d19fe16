// SPDX-License-Identifier: GPL-2.0-or-later
// The connection screen ("FormConnection", the Field Device page): the group list of installed
// devices with the quick-connect scan, and the connect of the selected device (sent by the main
// window as ConnectDevice). The connect itself is ConnectSequence; this screen adds what the
// user sees: its message line, the main window's connection label and commands.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
#include <QLineEdit>
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFormConnection : public QWidget
{
    Q_OBJECT
public:
    explicit TFormConnection(QWidget *parent = nullptr);
    ~TFormConnection() override;

    QTreeWidget *tree() const { return m_tree; }
    QLabel *messageLabel() const { return m_message; }
    QWidget *progressPanel() const { return m_progressPanel; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *stopButton() const { return m_stop; }
    QLineEdit *valueEditor() const { return m_editor.data(); }
    bool scanIdle() const { return m_scanIdle; }

    /// Runs the click rules on a node as a click does ("Go" starts the scan).
    void clickNode(QTreeWidgetItem *item);
    /// The quick-connect scan over "Start at" ... "Stop at" on the quick-connect port.
    void QuickScan();
    /// The connect of the selected device node.
    void ConnectDevice();
    /// Opens the number box over the value of "Start at" or "Stop at".
    void editScanValue(QTreeWidgetItem *valueItem);
    /// Leaves the number box with this text.
    void commitScanValue(const QString &text);
    /// The first node whose text equals `text` (depth first); nullptr when none.
    QTreeWidgetItem *findNode(const QString &text) const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadGroupList();
    /// The end of a failed connect: offline state in the window, the message on this screen.
    void connectFailed(const QString &message);
    void applyClickRules(QTreeWidgetItem *item);
    int scanValue(const QString &label, int fallback) const;
    QTreeWidgetItem *quickConnectNode() const;

    QTreeWidget *m_tree = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_progressPanel = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_stop = nullptr;
    QPointer<QLineEdit> m_editor;
    QTreeWidgetItem *m_editItem = nullptr;
    bool m_scanIdle = true;
    bool m_stopRequested = false;
    bool m_connectAfterScan = false; // Connect was asked for while the scan ran
};
