// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator: screens registered, splash screen, then the main window, then the message
// loop. Screens of other libraries are registered here as their libraries join the program.
// A file named on the command line (a file manager opening a configuration table) is opened as
// Files/Open opens it once the log-in allows it.
#include "acquisition/AcquisitionScreens.h"
#include "app/AppScreens.h"
#include "app/TFormMain.h"
#include "app/TFormSplash.h"
#include "monitor/MonitorScreens.h"
#include "editors/EditorScreens.h"
#include "fluids/FluidScreens.h"
#include "calibration/CalibrationScreens.h"
#include "network/widgets/NetworkScreens.h"
#include "foundation/widgets/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellorin XP"));
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString fileToOpen = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).absoluteFilePath();
    RegisterAppScreens();
    RegisterNetworkScreens();
    RegisterMonitorScreens();
    RegisterEditorScreens();
    RegisterFluidScreens();
    RegisterCalibrationScreens();
    RegisterAcquisitionScreens();
    {
        auto *splash = new TFormSplash;
        splash->exec();
    }
    int rc = 0;
    {
        TFormMain mainWindow;
        // Centred on the screen: a window manager may otherwise put it in a corner.
        WindowPlacement::centreOnParent(&mainWindow, nullptr, mainWindow.size());
        mainWindow.show();
        if (!fileToOpen.isEmpty())
            mainWindow.openFileWhenAllowed(fileToOpen);
        rc = app.exec();
    }
    return rc;
}
