// SPDX-License-Identifier: GPL-2.0-or-later
// User rights on the command line.
//
// A private installation (the caller's own tree: the data folder belongs to the caller) and root
// run every command as before. In a site installation - the shared site data folder, owned by
// somebody else - the commands that change a device or a site file need a user of the site's
// user list with the right the matching screen needs:
//
// | Command                                  | Right                  |
// |------------------------------------------|------------------------|
// | write                                    | Configure Nemorak      |
// | apply                                    | Configuration Transfer |
// | signature, log                           | Test Performance       |
// | aga8 --download                          | Configure Nemorak      |
// | network-demo                             | Network (the site's port mapping and network tree) |
// | set, retrieve, convert, export, report   | Files (only when the file written lies in the site folder) |
// | users reset-admin                        | Users (the user is Administrator unless --user names another) |
//
// The user is named with --user NAME; the password is asked on the terminal without echo, or read
// as one line from the file descriptor given with --password-fd N (scripts), or as the first line
// of standard input when that is no terminal. Read-only commands need nobody. A refusal is one
// line on the error stream and the exit status 5.
#pragma once

#include "CliCommands.h"

class TqnPellorin;

class CliAuthorization
{
public:
    /// Exit status of a command refused for want of a right.
    static constexpr int kRefused = 5;

    /// Takes --user NAME and --password-fd N out of `args` and, when the command `name` with
    /// these arguments needs a right in this installation, checks it. Answers -1 to go on, else
    /// the exit status after printing the reason.
    static int authorize(const QString &name, QStringList &args, CliContext &io);

    /// True when the caller is neither root nor the owner of the site data folder the context
    /// uses: a member of the site's group in a site installation.
    static bool restricted(const TqnPellorin &context);
    /// Login name of the owner of the context's data folder (for the refusals).
    static QString siteOwner(const TqnPellorin &context);
    /// The right (a UserRights bit) the command needs, or -1 when it needs none; `file` is set
    /// to the file it writes when the right depends on where that lies.
    static int requiredRight(const QString &name, const QStringList &args, QString *file = nullptr);

    /// One line typed on the terminal without echo (or read from standard input when that is no
    /// terminal), after `prompt` on the error stream; false at the end of the input.
    static bool askPassword(CliContext &io, const QString &prompt, QString &password);
    /// One line read from the file descriptor `fd`; false when nothing could be read.
    static bool readPasswordFd(int fd, QString &password);
};
