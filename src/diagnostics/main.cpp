// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program: screens registered, the main window "Analysis" (whose creation creates
// the application context from the working folder), then the message loop. Files named on the
// command line are opened at once, so a file manager can open signatures and logs with it.
// The working folder is chosen first (see StartFolder), then the files are resolved.
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/TFormSignatureAnalysis.h"
#include "diagnostics/core/StartFolder.h"
#include "foundation/widgets/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Diagnostics"));
    QStringList files;
    for (const QString &argument : QApplication::arguments().mid(1))
        files << QFileInfo(argument).absoluteFilePath();
    const QString folder = StartFolder::choose(QDir::currentPath(), QApplication::applicationDirPath());
    if (folder != QDir::currentPath())
        QDir::setCurrent(folder);
    RegisterDiagnosticsScreens();
    int rc = 0;
    {
        TFormSignatureAnalysis mainWindow;
        QApplication::setWindowIcon(mainWindow.windowIcon());
        // Centred on the screen: a window manager may otherwise put it in a corner.
        WindowPlacement::centreOnParent(&mainWindow, nullptr, mainWindow.size());
        mainWindow.show();
        if (!files.isEmpty())
            QTimer::singleShot(0, &mainWindow, [&mainWindow, files] { mainWindow.openFiles(files); });
        rc = app.exec();
    }
    return rc;
}
