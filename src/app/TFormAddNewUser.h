// SPDX-License-Identifier: GPL-2.0-or-later
// The add/edit dialog of a user account: name, password with confirmation, "Change password",
// and the rights tree whose node n stands for bit n of the rights word. In add mode the dialog
// adds the account itself; in edit mode the caller stores the result.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFormAddNewUser : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool AddUser READ AddUser WRITE setAddUser)
    Q_PROPERTY(QString TheUserName READ TheUserName WRITE setTheUserName)
    Q_PROPERTY(QString ThePassword READ ThePassword WRITE setThePassword)
    Q_PROPERTY(QString TheSecurityLevel READ TheSecurityLevel WRITE setTheSecurityLevel)
    Q_PROPERTY(bool PasswordIsNew READ PasswordIsNew)
public:
    explicit TFormAddNewUser(QWidget *parent = nullptr);

    bool AddUser() const { return m_addUser; }
    /// True enables both password boxes and checks "Change password".
    void setAddUser(bool add);
    QString TheUserName() const;
    void setTheUserName(const QString &name);
    QString ThePassword() const { return m_thePassword; }
    void setThePassword(const QString &password) { m_thePassword = password; }
    QString TheSecurityLevel() const { return m_securityLevel; }
    void setTheSecurityLevel(const QString &level) { m_securityLevel = level; }
    bool PasswordIsNew() const;
    /// Checks or unchecks "Change password".
    void setChangePassword(bool on);

    int rightsWord() const { return m_rights; }
    QTreeWidget *rightsTree() const { return m_tree; }
    /// Node n of the rights tree (pre-order position n).
    QTreeWidgetItem *node(int n) const;
    QLineEdit *userNameBox() const { return m_name; }
    QLineEdit *passwordBox() const { return m_password; }
    QLineEdit *confirmBox() const { return m_confirm; }
    QLineEdit *levelBox() const { return m_level; }
    QCheckBox *changePasswordBox() const { return m_change; }
    QLabel *statusLine() const { return m_status; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void ok();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void nodeChanged(QTreeWidgetItem *item);
    void passwordBoxesEnabled(bool on);
    void notify(const QString &message);
    int nodeIndex(QTreeWidgetItem *item) const;

    bool m_addUser = false;
    QString m_thePassword;
    QString m_securityLevel = QStringLiteral("0");
    QString m_pendingName;
    int m_rights = 0;
    bool m_filling = false;
    QList<QTreeWidgetItem *> m_nodes;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QLineEdit *m_level;
    QLabel *m_passwordLabel;
    QLabel *m_confirmLabel;
    QCheckBox *m_change;
    QTreeWidget *m_tree;
    QLabel *m_status;
    QPushButton *m_ok;
};
