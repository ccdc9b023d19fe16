// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/AppScreens.h"

#include "app/TFormLogin.h"
#include "app/TFormSelectReport.h"
#include "app/TFormUsers.h"
#include "app/core/UserRights.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TFormNotification.h"

void RegisterAppScreens()
{
    ScreenRegistry &r = ScreenRegistry::instance();
    r.add(QStringLiteral("FormLogin"), QStringLiteral("Log in to Pellorin XP"), -1,
          [](QWidget *parent) { return new TFormLogin(parent); });
    r.add(QStringLiteral("FormUsers"), QStringLiteral("Manage User Accounts"), UserRights::Users,
          [](QWidget *parent) { return new TFormUsers(parent); });
    r.add(QStringLiteral("FormNotification"), QStringLiteral("Application Log"), -1,
          [](QWidget *parent) { return new TFormNotification(parent); });
    r.add(QStringLiteral("FormSelectReport"), QStringLiteral("Select Report "), UserRights::Files,
          [](QWidget *parent) { return new TFormSelectReport(parent); });
}
