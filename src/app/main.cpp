// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator: screens registered, splash screen, then the main window, then the message
// loop. Screens of other libraries are registered here as their libraries join the program.
#include "app/AppScreens.h"
#include "app/TFormMain.h"
#include "app/TFormSplash.h"
#include "monitor/MonitorScreens.h"
#include "editors/EditorScreens.h"
#include "fluids/FluidScreens.h"
#include "calibration/CalibrationScreens.h"
#include "network/widgets/NetworkScreens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellorin XP"));
    RegisterAppScreens();
    RegisterNetworkScreens();
    RegisterMonitorScreens();
    RegisterEditorScreens();
    RegisterFluidScreens();
    RegisterCalibrationScreens();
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
