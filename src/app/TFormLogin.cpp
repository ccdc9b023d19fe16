// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormLogin.h"
#include "history/HistoryRecorder.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include "app/AccountKeyFilter.h"
#include "app/TFormAddNewUser.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/DeviceSession.h"
#include "app/core/InputRules.h"
#include "app/core/TqnSecurity.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kInstructions = QStringLiteral(
    "To log in, select your user name from the drop-down list and type in your password.");
}

TFormLogin::TFormLogin(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormLogin"));
    HelpContext::set(this, HelpTopics::kLogIn);
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Log in to Pellorin XP"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    m_instructions = new QLabel(this);
    m_instructions->setObjectName(QStringLiteral("Instructions"));
    m_instructions->setWordWrap(true);
    layout->addWidget(m_instructions);
    auto *form = new QFormLayout;
    m_userName = new QComboBox(this);
    m_userName->setObjectName(QStringLiteral("UserName"));
    m_userName->setEditable(false);
    m_userName->installEventFilter(this);
    form->addRow(QStringLiteral("&User name"), m_userName);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(InputRules::kPasswordMaxLength);
    AccountKeyFilter::install(m_password);
    m_password->installEventFilter(this);
    form->addRow(QStringLiteral("&Password"), m_password);
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("CurrentUser"));
    form->addRow(QStringLiteral("Currently logged in"), m_current);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLine"));
    layout->addWidget(m_message);
    auto *note = new QLabel(
        QStringLiteral("NOTE: After log in, first time user should proceed to Network to configure connection port."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    setButtonsEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &TFormLogin::ok);
    connect(m_cancel, &QPushButton::clicked, this, &TFormLogin::cancel);
    connect(m_password, &QLineEdit::returnPressed, this, &TFormLogin::ok);
}

void TFormLogin::setButtonsEnabled(bool enabled)
{
    m_ok->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

void TFormLogin::refresh()
{
    QString text = kInstructions;
    if (Security && Security->AdministratorHasDefaultPassword())
        text += QStringLiteral("  The password of the \"%1\" account is \"%2\" until it is changed. "
                               "Change the passwords at the first run of the program.")
                    .arg(TqnSecurity::administratorName(), Security->defaultPassword());
    m_instructions->setText(text);
    QStringList names;
    if (Security)
        Security->GetUserNames(names);
    names.sort();
    m_userName->clear();
    m_userName->addItems(names);
    m_userName->setCurrentIndex(-1);
    m_current->setText(Security ? Security->CurrentUser : QString());
}

void TFormLogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    m_userName->setFocus();
    if (Session && Session->liveConfigValid())
        Session->startKernel();
}

bool TFormLogin::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_userName || watched == m_password) && event->type() == QEvent::FocusIn) {
        setButtonsEnabled(true);
    }
    return QWidget::eventFilter(watched, event);
}

void TFormLogin::cancel()
{
    m_userName->setCurrentIndex(-1);
    m_password->clear();
    setButtonsEnabled(false);
}

void TFormLogin::ok()
{
    // the focus leaves the boxes first, so that it does not land in one (and enable the
    // buttons again) when the focused button is disabled
    setFocus();
    setButtonsEnabled(false);
    if (!Security)
        return;
    const QString name = m_userName->currentText();
    const QString password = m_password->text();
    if (!Security->Login(name, password)) {
        m_message->setText(QStringLiteral("Incorrect password entered."));
        UserPrompt::beep();
        return;
    }
    m_password->clear();
    m_message->setText(QStringLiteral("Login successful.  You may now access device."));
    m_current->setText(Security->CurrentUser);
    HistoryRecorder::setUser(Security->CurrentUser);
    if (TFormMain *main = TFormMain::instance())
        main->ApplyUserRights(Security->Rights);
    if (name == TqnSecurity::administratorName() && !Security->defaultPassword().isEmpty()
        && password == Security->defaultPassword())
        offerPasswordChange(name);
}

bool TFormLogin::offerPasswordChange(const QString &name)
{
    if (!UserPrompt::askYesNo(this, QStringLiteral("You logged in with the default password of the \"%1\" account.\n"
                                                   "Choose a new password now?").arg(name)))
        return false;
    TFormAddNewUser dialog(this);
    dialog.setAddUser(false);
    dialog.setTheUserName(name);
    const auto accounts = Security->accountList();
    for (const auto &a : accounts) {
        if (a.first == name) {
            dialog.setTheSecurityLevel(a.second);
            break;
        }
    }
    dialog.setChangePassword(true);
    if (dialog.exec() != QDialog::Accepted || !dialog.PasswordIsNew())
        return false;
    if (!Security->ChangeAccount(name, dialog.TheSecurityLevel(), dialog.ThePassword())) {
        UserPrompt::error(this, Security->saveError());
        return false;
    }
    refresh();
    m_message->setText(QStringLiteral("The new password is stored."));
    return true;
}
