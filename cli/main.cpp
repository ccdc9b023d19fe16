// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliCommands.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext io{out, err};
    return CliCommands::run(app.arguments().mid(1), io);
}
