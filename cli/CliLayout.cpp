// SPDX-License-Identifier: GPL-2.0-or-later
// "layout": the folder layout and supported versions of the installed tree.
#include "CliCommands.h"

#include "foundation/TqnPellorin.h"

namespace {
// The arguments are ignored; every folder is printed even when building the context reported an
// error, which then goes to standard error and makes the status 1.
int layout(const QStringList &, CliContext &io)
{
    const TqnPellorin context;
    io.out << "ProgramFolder: " << context.ProgramFolder << "\n"
           << "BaseFolder: " << context.BaseFolder << "\n"
           << "UserFolder: " << context.UserFolder << "\n"
           << "DefinitionsFolder: " << context.DefinitionsFolder << "\n"
           << "StandardTemplatesFolder: " << context.StandardTemplatesFolder << "\n"
           << "NetworkFolder: " << context.NetworkFolder << "\n";
    // DataFolder is printed only when the context uses a site data folder.
    if (context.usesSiteDataFolder())
        io.out << "DataFolder: " << context.DataFolder << "\n";
    io.out << "Supported versions: " << context.SupportedVersions.join(QStringLiteral(", ")) << "\n";
    if (!context.creationError().isEmpty()) {
        io.err << "pellorin-cli: " << context.creationError() << "\n";
        return 1;
    }
    return 0;
}

// A namespace-scope object, so it is constructed before main runs, with the command's name,
// one-line summary, help text and handler.
const CliCommands::Registration kLayout(
    QStringLiteral("layout"), QStringLiteral("print the folder layout and the supported firmware versions"),
    QStringLiteral("Usage: pellorin-cli layout\nPrints the folders derived from the working folder and the "
                   "firmware versions listed in versions.txt."),
    layout);
} // namespace
