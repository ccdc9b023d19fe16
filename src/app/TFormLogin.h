// SPDX-License-Identifier: GPL-2.0-or-later
// The log-in screen (screen "FormLogin"): pick a user name, type the password, OK. A successful
// log-in gives the main window the user's rights word; the default Administrator password is
// shown in the instructions only while the Administrator still has it, and a log-in with it
// offers to choose a new one.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormLogin : public QWidget
{
    Q_OBJECT
public:
    explicit TFormLogin(QWidget *parent = nullptr);

    QComboBox *userNameBox() const { return m_userName; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *messageLine() const { return m_message; }
    QLabel *currentUserLabel() const { return m_current; }
    QLabel *instructions() const { return m_instructions; }

    /// Offers a new password after a log-in with the default one; true when it was changed.
    bool offerPasswordChange(const QString &name);

public slots:
    void ok();
    void cancel();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void setButtonsEnabled(bool enabled);

    QLabel *m_instructions;
    QComboBox *m_userName;
    QLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QLabel *m_message;
    QLabel *m_current;
};
