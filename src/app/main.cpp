// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator: splash screen, then the main window, then the message loop.
#include "app/TFormMain.h"
#include "app/TFormSplash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellorin XP"));
    {
        auto *splash = new TFormSplash;
        splash->exec();
    }
    int rc = 0;
    {
        TFormMain mainWindow;
        mainWindow.show();
        rc = app.exec();
    }
    return rc;
}
