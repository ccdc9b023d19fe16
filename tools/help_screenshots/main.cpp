// SPDX-License-Identifier: GPL-2.0-or-later
// help_screenshots --data <data tree> --out <folder> [--warn-only]: saves a PNG picture of each
// screen the help topics show, taken offscreen from the real screens with a simulated valve.
// The build runs it with --warn-only: a screen that cannot be shown is reported and its picture
// is missing (the help test then names it), but the build goes on.
//
// help_screenshots --data <data tree> --samples <folder>: only writes the recordings of the
// simulated valve (two ramp signatures, a data log and an event log) into the folder, for trying
// the analysis program by hand.
#include "HelpShots.h"
#include "SampleRecordings.h"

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
    parser.addOption({QStringLiteral("samples"), QStringLiteral("Only write the recordings of the simulated valve there."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("warn-only"), QStringLiteral("Report failures but exit with status 0.")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("data")) || (!parser.isSet(QStringLiteral("out")) && !parser.isSet(QStringLiteral("samples")))) {
        std::fputs("help_screenshots: --data and --out (or --samples) are required\n", stderr);
        return 2;
    }
    const QString data = QDir(parser.value(QStringLiteral("data"))).absolutePath();
    if (parser.isSet(QStringLiteral("samples"))) {
        SampleRecordings samples(data, QStringLiteral("FV-101"));
        if (!samples.load() || !samples.writeAll(parser.value(QStringLiteral("samples")))) {
            std::fprintf(stderr, "help_screenshots: %s\n", qPrintable(samples.error()));
            return 1;
        }
        return 0;
    }
    bool ok = false;
    QStringList errors;
    QStringList notBuilt;
    int taken = 0;
    {
        HelpShots shots(data, QDir(parser.value(QStringLiteral("out"))).absolutePath(), QApplication::applicationDirPath());
        ok = shots.run();
        errors = shots.errors();
        notBuilt = shots.notBuilt();
        taken = static_cast<int>(shots.taken().size());
    }
    const bool warnOnly = parser.isSet(QStringLiteral("warn-only"));
    for (const QString &e : errors)
        std::fprintf(stderr, "help_screenshots: %s%s\n", warnOnly ? "warning: " : "", qPrintable(e));
    std::printf("help_screenshots: %d pictures", taken);
    if (!notBuilt.isEmpty())
        std::printf("; item screens not in this build: %s", qPrintable(notBuilt.join(QStringLiteral(", "))));
    std::printf("\n");
    return ok || warnOnly ? 0 : 1;
}
