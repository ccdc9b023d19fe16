// SPDX-License-Identifier: GPL-2.0-or-later
// help_screenshots --data <data tree> --out <folder> [--warn-only]: saves a PNG picture of each
// screen the help topics show, taken offscreen from the real screens with a simulated valve.
// The build runs it with --warn-only: a screen that cannot be shown is reported and its picture
// is missing (the package test then names it), but the build goes on.
#include "HelpShots.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("help_screenshots"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pictures of the screens for the help topics."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("data"), QStringLiteral("The shipped data tree (Bin, User, Definitions, Templates)."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Where the pictures go."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("warn-only"), QStringLiteral("Report failures but exit with status 0.")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("data")) || !parser.isSet(QStringLiteral("out"))) {
        std::fputs("help_screenshots: --data and --out are required\n", stderr);
        return 2;
    }
    bool ok = false;
    QStringList errors;
    {
        HelpShots shots(QDir(parser.value(QStringLiteral("data"))).absolutePath(),
                        QDir(parser.value(QStringLiteral("out"))).absolutePath(), QApplication::applicationDirPath());
        ok = shots.run();
        errors = shots.errors();
    }
    const bool warnOnly = parser.isSet(QStringLiteral("warn-only"));
    for (const QString &e : errors)
        std::fprintf(stderr, "help_screenshots: %s%s\n", warnOnly ? "warning: " : "", qPrintable(e));
    return ok || warnOnly ? 0 : 1;
}
