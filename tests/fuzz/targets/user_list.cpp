// SPDX-License-Identifier: GPL-2.0-or-later
// The user list "userlist.pwd": loaded with its problems reported, log-ins tried for the
// Administrator and for every account, and the list saved again by a change of rights (which
// rewrites older scrambled passwords as hashes). Hashes are made at the cheapest cost; the
// verification of a stored hash follows its own parameters, up to the program's interactive
// cost.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "app/core/TqnSecurity.h"

PELLORIN_FUZZ_TARGET(user_list)
{
    Fuzz::setUp();
    TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
    const QString path = Fuzz::writeFile(QStringLiteral("Bin/userlist.pwd"), Fuzz::bytes(data, size));
    TqnSecurity security(path, QStringLiteral("p"), TqnSecurity::MissingList::Refuse);
    (void)security.accountProblems();
    (void)security.accountList();
    QStringList names;
    security.GetUserNames(names);
    security.Login(TqnSecurity::administratorName(), QStringLiteral("p"));
    (void)security.AdministratorHasDefaultPassword();
    for (const QString &name : std::as_const(names).mid(0, 4))
        security.Login(name, QStringLiteral("Secret12"));
    if (!names.isEmpty())
        security.ChangeRights(names.first(), QStringLiteral("8191"));
}
