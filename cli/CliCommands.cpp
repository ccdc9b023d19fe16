// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliCommands.h"
#include "CliSignals.h"

#include "CliAuthorization.h"

#include <algorithm>

CliCommands::Registration::Registration(const QString &name, const QString &summary,
                                        const QString &help, Handler handler)
{
    all().append(Command{name, summary, help, std::move(handler)});
}

QList<CliCommands::Command> &CliCommands::all()
{
    static QList<Command> commands;
    return commands;
}

const CliCommands::Command *CliCommands::find(const QString &name)
{
    for (const Command &c : all()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

namespace {
int overview(QTextStream &s, int status)
{
    s << "Usage: pellorin-cli COMMAND [OPTIONS]\n"
         "Runs with the working folder as the program folder (Bin) of an installed tree.\n"
         "\"pellorin-cli COMMAND --help\" describes one command.\n\nCommands:\n";
    QList<CliCommands::Command> sorted = CliCommands::all();
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    for (const auto &c : sorted)
        s << "  " << c.name.leftJustified(14) << c.summary << "\n";
    s.flush();
    return status;
}
} // namespace

int CliCommands::run(const QStringList &arguments, CliContext &io)
{
    if (arguments.isEmpty())
        return overview(io.err, 2);
    const QString name = arguments.first();
    if (name == QStringLiteral("help") || name == QStringLiteral("--help") || name == QStringLiteral("-h"))
        return overview(io.out, 0);
    const Command *c = find(name);
    if (!c) {
        io.err << "pellorin-cli: unknown command \"" << name << "\" (try --help)\n";
        io.err.flush();
        return 2;
    }
    QStringList args = arguments.mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        io.out << c->help << "\n";
        io.out.flush();
        return 0;
    }
    // --user and --password-fd belong to every command; a site installation checks the right
    if (const int refused = CliAuthorization::authorize(name, args, io); refused >= 0)
        return refused;
    int rc = c->handler(args, io);
    // A signal that came during the last step of a device command (its work was done by then)
    // still ends it as a stopped command.
    if (const int signal = CliSignals::caught(); signal != 0 && rc != CliSignals::exitStatus(signal)) {
        io.err << "pellorin-cli: " << name << ": stopped by " << CliSignals::name(signal)
               << " (after its last step; status " << rc << " without the signal)\n";
        rc = CliSignals::exitStatus(signal);
    }
    io.out.flush();
    io.err.flush();
    return rc;
}
