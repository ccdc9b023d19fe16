// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormUsers.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include "app/TFormAddNewUser.h"
#include "foundation/widgets/WindowPlacement.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "foundation/SystemEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
TFormUsers::DialogRunner &dialogRunner()
{
    static TFormUsers::DialogRunner runner;
    return runner;
}
} // namespace

void TFormUsers::setDialogRunner(DialogRunner runner) { dialogRunner() = std::move(runner); }

TFormUsers::TFormUsers(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormUsers"));
    HelpContext::set(this, HelpTopics::kUserAccounts);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Manage User Accounts"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Use the list below to grant, deny, or modify user access to Pellorin XP."), this));
    layout->addWidget(new QLabel(QStringLiteral("Existing user accounts"), this));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("AccountList"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("User Name"), QStringLiteral("Security Level")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Add..."), this);
    m_add->setObjectName(QStringLiteral("Add"));
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("Remove"));
    m_close = new QPushButton(QStringLiteral("  &Close"), this);
    m_close->setObjectName(QStringLiteral("Close"));
    for (QPushButton *b : {m_add, m_edit, m_remove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLine"));
    layout->addWidget(m_message);
    setEditRemoveEnabled(false);
    connect(m_add, &QPushButton::clicked, this, &TFormUsers::addUser);
    connect(m_edit, &QPushButton::clicked, this, &TFormUsers::editUser);
    connect(m_remove, &QPushButton::clicked, this, &TFormUsers::removeUser);
    connect(m_close, &QPushButton::clicked, this, &TFormUsers::closeScreen);
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { setEditRemoveEnabled(selectedAccount() != nullptr); });
    // a click beside the accounts clears the selection without an item click: nothing is left
    // for Edit and Remove to act on
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!selectedAccount())
            setEditRemoveEnabled(false);
    });
    FillAccountList();
}

void TFormUsers::setEditRemoveEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
    m_remove->setEnabled(enabled);
}

void TFormUsers::FillAccountList()
{
    m_list->clear();
    if (!Security)
        return;
    for (const auto &account : Security->accountList())
        new QTreeWidgetItem(m_list, {account.first, account.second});
}

void TFormUsers::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FillAccountList();
    m_list->setFocus();
    if (QTreeWidgetItem *first = m_list->topLevelItem(0)) {
        m_list->setCurrentItem(first);
        first->setSelected(true);
    }
}

QTreeWidgetItem *TFormUsers::selectedAccount() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

bool TFormUsers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::FocusIn)
        setEditRemoveEnabled(true);
    return QWidget::eventFilter(watched, event);
}

int TFormUsers::runDialog(TFormAddNewUser &dialog)
{
    WindowPlacement::centreOnParent(&dialog, this);
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec();
}

void TFormUsers::addUser()
{
    setEditRemoveEnabled(false);
    TFormAddNewUser dialog(this);
    dialog.setAddUser(true);
    dialog.setTheSecurityLevel(QStringLiteral("0"));
    if (runDialog(dialog) == QDialog::Accepted)
        FillAccountList();
}

void TFormUsers::editUser()
{
    setEditRemoveEnabled(false);
    QTreeWidgetItem *item = selectedAccount();
    if (!item || !Security)
        return;
    const QString name = item->text(0);
    TFormAddNewUser dialog(this);
    dialog.setAddUser(false);
    dialog.setTheUserName(name);
    dialog.setTheSecurityLevel(item->text(1));
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // without "Change password" the stored password (its hash) is kept as it is
    const bool ok = dialog.PasswordIsNew()
        ? Security->ChangeAccount(name, dialog.TheSecurityLevel(), dialog.ThePassword())
        : Security->ChangeRights(name, dialog.TheSecurityLevel());
    if (!ok)
        UserPrompt::error(this, Security->saveError());
    FillAccountList();
}

void TFormUsers::removeUser()
{
    setEditRemoveEnabled(false);
    QTreeWidgetItem *item = selectedAccount();
    if (!item || !Security)
        return;
    const QString name = item->text(0);
    if (name == TqnSecurity::administratorName()) {
        m_message->setText(QStringLiteral("Sorry, you can't delete the Administrator account."));
        UserPrompt::beep();
        return;
    }
    if (name == Security->CurrentUser) {
        m_message->setText(QStringLiteral("Sorry, you can't delete your own account."));
        UserPrompt::beep();
        return;
    }
    // removing an account cannot be undone: the user confirms it first
    if (!UserPrompt::askYesNo(this, QStringLiteral("Remove the user account \"%1\"?").arg(name)))
        return;
    if (Security->DeleteAccount(name)) {
        delete item;
        return;
    }
    if (!Security->saveError().isEmpty()) {
        UserPrompt::error(this, Security->saveError());
        FillAccountList();
        return;
    }
    m_message->setText(QStringLiteral("Sorry, you can't delete your own account."));
    UserPrompt::beep();
}

void TFormUsers::closeScreen()
{
    if (TFormMain *main = TFormMain::instance())
        QCoreApplication::postEvent(main, new SystemMessage(SystemEvent::CloseUserAccounts));
}
