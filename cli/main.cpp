// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // "report" paints pages and needs fonts: it runs on the display-less platform plugin
    std::unique_ptr<QCoreApplication> application;
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // the platform's start-up remarks (no runtime folder on a service account, and the
        // like) are not errors of the command: they stay off its error stream
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        application = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previous);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QLocale::setDefault(QLocale::c());
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext io{out, err};
    return CliCommands::run(app.arguments().mid(1), io);
}
