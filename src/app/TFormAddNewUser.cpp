// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormAddNewUser.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include "app/AccountKeyFilter.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/InputRules.h"
#include "app/core/TqnSecurity.h"
#include "app/core/UserRights.h"
#include "foundation/UnitCommon.h"
#include "foundation/widgets/TqnNotifyUser.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormAddNewUser::TFormAddNewUser(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAddNewUser"));
    HelpContext::set(this, HelpTopics::kUserAccounts);
    setWindowTitle(QStringLiteral("Add New User"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter a user name and password.  Select the security level."), this));
    auto *grid = new QGridLayout;
    auto *nameLabel = new QLabel(QStringLiteral("User &name"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("UserName"));
    nameLabel->setBuddy(m_name);
    m_passwordLabel = new QLabel(QStringLiteral("New &password"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Password"));
    m_passwordLabel->setBuddy(m_password);
    m_confirmLabel = new QLabel(QStringLiteral("&Confirm new password"), this);
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("Confirm"));
    m_confirmLabel->setBuddy(m_confirm);
    for (QLineEdit *e : {m_password, m_confirm}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(InputRules::kPasswordMaxLength);
    }
    m_change = new QCheckBox(QStringLiteral("Change password"), this);
    m_change->setObjectName(QStringLiteral("ChangePassword"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_change, 1, 1);
    grid->addWidget(m_passwordLabel, 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(m_confirmLabel, 3, 0);
    grid->addWidget(m_confirm, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("What program features should this user have access to?"), this));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("RightsTree"));
    m_tree->setHeaderHidden(true);
    const QStringList names = UserRights::nodeNames();
    QTreeWidgetItem *activeDevice = nullptr;
    for (int n = 0; n < names.size(); ++n) {
        QTreeWidgetItem *item;
        if (UserRights::isActiveDeviceChild(n))
            item = new QTreeWidgetItem(activeDevice, {names[n]});
        else
            item = new QTreeWidgetItem(m_tree, {names[n]});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        if (n == UserRights::ActiveDevice) {
            item->setFlags(item->flags() | Qt::ItemIsAutoTristate);
            activeDevice = item;
        }
        item->setCheckState(0, Qt::Unchecked);
        m_nodes << item;
    }
    m_tree->expandAll();
    layout->addWidget(m_tree, 1);
    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("Security Level"), this));
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("SecurityLevel"));
    m_level->setReadOnly(true);
    levelRow->addWidget(m_level);
    layout->addLayout(levelRow);
    for (QLineEdit *e : {m_name, m_password, m_confirm, m_level})
        AccountKeyFilter::install(e);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLine"));
    m_status->setVisible(false);
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TFormAddNewUser::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_change, &QCheckBox::toggled, this, &TFormAddNewUser::passwordBoxesEnabled);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { nodeChanged(item); });
    passwordBoxesEnabled(false);
}

QTreeWidgetItem *TFormAddNewUser::node(int n) const
{
    return n >= 0 && n < m_nodes.size() ? m_nodes[n] : nullptr;
}

int TFormAddNewUser::nodeIndex(QTreeWidgetItem *item) const { return int(m_nodes.indexOf(item)); }

void TFormAddNewUser::setAddUser(bool add)
{
    m_addUser = add;
    if (add) {
        passwordBoxesEnabled(true);
        m_change->setChecked(true);
    }
}

QString TFormAddNewUser::TheUserName() const { return m_name->text(); }
void TFormAddNewUser::setTheUserName(const QString &name) { m_name->setText(name); }
bool TFormAddNewUser::PasswordIsNew() const { return m_change->isChecked(); }
void TFormAddNewUser::setChangePassword(bool on) { m_change->setChecked(on); }

void TFormAddNewUser::passwordBoxesEnabled(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_passwordLabel, m_password, m_confirmLabel, m_confirm})
        w->setEnabled(on);
}

void TFormAddNewUser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_filling = true;
    if (m_addUser) {
        m_securityLevel = QStringLiteral("0");
        m_rights = 0;
    } else {
        m_rights = SafeStrToInt(m_securityLevel);
        m_name->setEnabled(false);
        setWindowTitle(QStringLiteral("Reset user properties"));
        if (m_name->text() == TqnSecurity::administratorName())
            m_tree->setEnabled(false);
    }
    m_filling = false;
    if (!m_addUser) {
        // check the nodes of the set bits; "Active Device" follows its children
        for (int n = UserRights::Users; n >= 0; --n) {
            if (n == UserRights::ActiveDevice)
                continue;
            if (UserRights::has(m_rights, n))
                m_nodes[n]->setCheckState(0, Qt::Checked);
        }
    }
    m_level->setText(m_securityLevel);
}

void TFormAddNewUser::nodeChanged(QTreeWidgetItem *item)
{
    const int n = nodeIndex(item);
    if (n < 0 || m_filling)
        return;
    QTreeWidgetItem *activeDevice = m_nodes[UserRights::ActiveDevice];
    const Qt::CheckState state = item->checkState(0);
    if (state == Qt::Checked || state == Qt::PartiallyChecked) {
        m_rights |= 1 << n;
        if (n == UserRights::SetpointChange && activeDevice->checkState(0) == Qt::Checked)
            m_nodes[UserRights::MonitorOperation]->setCheckState(0, Qt::Checked);
    } else {
        m_rights &= ~(1 << n);
        // "Active Device" was fully checked until this node went: every other child is checked
        bool othersChecked = true;
        for (int i = 0; i < activeDevice->childCount(); ++i) {
            if (activeDevice->child(i) != item && activeDevice->child(i)->checkState(0) != Qt::Checked)
                othersChecked = false;
        }
        if (n == UserRights::MonitorOperation && othersChecked)
            m_nodes[UserRights::SetpointChange]->setCheckState(0, Qt::Unchecked);
    }
    m_securityLevel = QString::number(m_rights);
    m_level->setText(m_securityLevel);
}

void TFormAddNewUser::notify(const QString &message)
{
    TqnNotifyUser::Create(message, false, m_status);
    UserPrompt::beep();
}

void TFormAddNewUser::ok()
{
    const QString password = m_password->text();
    if (m_addUser) {
        const QString name = m_name->text();
        if (name.isEmpty()) {
            notify(QStringLiteral("User name cannot be blank."));
            return;
        }
        if (password.isEmpty()) {
            notify(QStringLiteral("Password cannot be blank."));
            return;
        }
        if (password != m_confirm->text()) {
            notify(QStringLiteral("Passwords are not the same.  Please retype."));
            return;
        }
        if (!Security || !Security->AddAccount(name, m_securityLevel, password)) {
            if (Security && !Security->saveError().isEmpty())
                UserPrompt::error(this, Security->saveError());
            else
                notify(QStringLiteral("User name is in use."));
            return;
        }
        m_thePassword = password;
        accept();
        return;
    }
    if (!m_change->isChecked()) {
        m_thePassword = password;
        accept();
        return;
    }
    if (password != m_confirm->text()) {
        notify(QStringLiteral("Passwords are not the same.  Please retype."));
        return;
    }
    if (password.isEmpty()) {
        notify(QStringLiteral("Password cannot be blank."));
        return;
    }
    m_thePassword = password;
    accept();
}
