// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliApp.h"

#include "foundation/TqnPellorin.h"

CliApp::CliApp(QTextStream &out, QTextStream &err)
    : m_out(out), m_err(err)
{
}

int CliApp::usage(int status)
{
    QTextStream &s = status == 0 ? m_out : m_err;
    s << "Usage: pellorin-cli COMMAND [OPTIONS]\n"
         "Runs with the working folder as the program folder of an installed tree.\n\n"
         "Commands:\n"
         "  layout        print the folder layout and the supported firmware versions\n"
         "  walkthrough   headless tour of the suite\n"
         "  help          this text\n";
    s.flush();
    return status;
}

int CliApp::layout()
{
    const TqnPellorin context;
    m_out << "ProgramFolder: " << context.ProgramFolder << "\n"
          << "BaseFolder: " << context.BaseFolder << "\n"
          << "UserFolder: " << context.UserFolder << "\n"
          << "DefinitionsFolder: " << context.DefinitionsFolder << "\n"
          << "StandardTemplatesFolder: " << context.StandardTemplatesFolder << "\n"
          << "NetworkFolder: " << context.NetworkFolder << "\n"
          << "Supported versions: " << context.SupportedVersions.join(QStringLiteral(", ")) << "\n";
    m_out.flush();
    if (!context.creationError().isEmpty()) {
        m_err << "pellorin-cli: " << context.creationError() << "\n";
        return 1;
    }
    return 0;
}

int CliApp::run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return usage(2);
    const QString command = arguments.first();
    if (command == QStringLiteral("help") || command == QStringLiteral("--help") || command == QStringLiteral("-h"))
        return usage(0);
    if (command == QStringLiteral("layout") || command == QStringLiteral("walkthrough"))
        return layout();
    m_err << "pellorin-cli: unknown command \"" << command << "\" (try --help)\n";
    return 2;
}
