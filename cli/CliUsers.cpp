// SPDX-License-Identifier: GPL-2.0-or-later
// "users reset-admin": gives the Administrator account a new password (and all rights), the way
// back when the user list was lost or nobody knows the Administrator's password. The password
// is asked twice on the terminal without echo (or read as two lines from a pipe) and only its
// hash is stored. In a site installation a member of the group must first give the current
// Administrator password (see CliAuthorization); root and the owner of the site folder need not.
#include "CliAuthorization.h"
#include "CliCommands.h"

#include "app/core/InputRules.h"
#include "app/core/TqnSecurity.h"
#include "foundation/TqnPellorin.h"

#include <QTextStream>

namespace {

int resetAdmin(CliContext &io)
{
    TqnPellorin context;
    const QString path = context.DataFolder + QStringLiteral("userlist.pwd");
    QString password;
    QString confirmation;
    if (!CliAuthorization::askPassword(io, QStringLiteral("New password for %1: ").arg(TqnSecurity::administratorName()),
                                       password)
        || !CliAuthorization::askPassword(io, QStringLiteral("Confirm new password: "), confirmation)) {
        io.err << "pellorin-cli: users reset-admin: no password given; nothing changed\n";
        return 1;
    }
    if (password != confirmation) {
        io.err << "pellorin-cli: users reset-admin: the passwords are not the same; nothing changed\n";
        return 1;
    }
    // The log-in screen takes only these characters: any other password could never be typed.
    if (password.isEmpty() || password.size() > InputRules::kPasswordMaxLength
        || InputRules::filterAccountText(password) != password) {
        io.err << "pellorin-cli: users reset-admin: a password has 1 to " << InputRules::kPasswordMaxLength
               << " characters, each a digit 1-9 or a letter A-Z or a-z; nothing changed\n";
        return 1;
    }
    QString error;
    QString aside;
    if (!TqnSecurity::ResetAdministrator(path, password, &error, &aside)) {
        io.err << "pellorin-cli: users reset-admin: " << QString(error).replace(u'\n', u' ') << "\n";
        return 1;
    }
    if (!aside.isEmpty())
        io.out << "The unreadable user list was kept as " << aside << "\n";
    io.out << "The " << TqnSecurity::administratorName() << " account of " << path
           << " has a new password and all rights.\n";
    // The list exists from now on: its absence at a later start is an error, not a first start.
    if (context.settingsLoaded()) {
        context.setSetting(TqnSecurity::firstStartMarkerKey(), QStringLiteral("True"));
        if (!context.SaveSettings(&error))
            io.err << "pellorin-cli: users reset-admin: note: " << error << "\n";
    }
    return 0;
}

int users(const QStringList &args, CliContext &io)
{
    if (args.size() == 1 && args.first() == u"reset-admin")
        return resetAdmin(io);
    io.err << "pellorin-cli: usage: pellorin-cli users reset-admin\n";
    return 2;
}

const CliCommands::Registration kUsers(
    QStringLiteral("users"), QStringLiteral("restore access: give the Administrator account a new password"),
    QStringLiteral("Usage: pellorin-cli users reset-admin\n"
                   "Run in the program folder. Asks for a new Administrator password twice (without echo on a\n"
                   "terminal; from a pipe, two lines) and stores only its hash in userlist.pwd. The\n"
                   "Administrator gets all rights; the other accounts are kept. A missing list is created;\n"
                   "an unreadable one is kept beside the new one as userlist.pwd.unreadable.\n"
                   "In a site installation only root and the owner of the site folder reset it directly; anyone\n"
                   "else is first asked for the current Administrator password (or that of --user NAME with\n"
                   "the right \"Users\"; --password-fd N reads it from a file descriptor). The list keeps its\n"
                   "group permissions there, so the other accounts can still log in."),
    users);
} // namespace
