// SPDX-License-Identifier: GPL-2.0-or-later
// The PostgreSQL password when libpq's own sources (the user's password file ~/.pgpass or
// PGPASSFILE, the PGPASSWORD variable) give none: asked once per database while the program
// runs, through the asker the program installs (the command-line tool asks on its terminal
// without echo, the configurator in a dialog), and then kept in this process's memory only. It
// is never written to a file or a log.
#pragma once

#include <QString>

#include <functional>

class HistoryPassword
{
public:
    /// Answers the password for the location described by the text, or an empty text (cancel).
    using Asker = std::function<QString(const QString &location)>;

    /// Installs the asker (none: the password is never asked and the connection fails).
    static void setAsker(Asker asker);
    /// The password kept for `key`; empty when none was asked yet.
    static QString known(const QString &key);
    /// Asks once: the password kept for `key`, else the asker's answer (kept when not empty).
    /// Empty when there is no asker, the user cancelled, or it was asked before and refused.
    static QString ask(const QString &key);
    /// Forgets a password the database refused, so the next connection asks again.
    static void forget(const QString &key);
};
