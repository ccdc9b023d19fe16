// SPDX-License-Identifier: GPL-2.0-or-later
// The command table of pellorin-cli. A command file registers its commands with a static
// CliCommands::Registration; main() dispatches on the first argument.
//
// A command takes its arguments (without the command name) and the two output streams, and
// answers the process's exit status: 0 success, 1 failure, 2 bad usage; commands that talk to
// devices use 3 for "no answer" and 4 for "unsupported firmware or missing definition"; 5 is a
// command refused for want of a user right in a site installation (CliAuthorization).
// Errors are one clear line on the error stream, starting with "pellorin-cli: ".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

struct CliContext
{
    QTextStream &out;
    QTextStream &err;
};

class CliCommands
{
public:
    using Handler = std::function<int(const QStringList &args, CliContext &io)>;

    struct Command
    {
        QString name;
        QString summary; ///< one line for the overview
        QString help;    ///< full text for "pellorin-cli COMMAND --help"
        Handler handler;
    };

    struct Registration
    {
        Registration(const QString &name, const QString &summary, const QString &help, Handler handler);
    };

    static QList<Command> &all();
    static const Command *find(const QString &name);
    /// Runs a whole command line (without the program name).
    static int run(const QStringList &arguments, CliContext &io);
};
