// SPDX-License-Identifier: GPL-2.0-or-later
// The user accounts screen (screen "FormUsers"): the list of accounts with their rights words,
// and Add, Edit, Remove and Close. Close asks the main window to show the log-in screen again.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFormAddNewUser;

class TFormUsers : public QWidget
{
    Q_OBJECT
public:
    explicit TFormUsers(QWidget *parent = nullptr);

    /// Runs the add/edit dialog modally; tests replace it to fill the dialog and answer it.
    using DialogRunner = std::function<int(TFormAddNewUser &dialog)>;
    static void setDialogRunner(DialogRunner runner);

    QTreeWidget *accountList() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *closeButton() const { return m_close; }
    QLabel *messageLine() const { return m_message; }

    /// Lists the accounts: name and rights word as stored.
    void FillAccountList();

public slots:
    void addUser();
    void editUser();
    void removeUser();
    void closeScreen();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditRemoveEnabled(bool enabled);
    /// The account Edit and Remove act on: the current item while it is selected, else none.
    QTreeWidgetItem *selectedAccount() const;
    int runDialog(TFormAddNewUser &dialog);

    QTreeWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_remove;
    QPushButton *m_close;
    QLabel *m_message;
};
