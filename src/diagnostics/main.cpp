// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program: no splash and no title; the main window "Analysis", whose creation
// creates the application context from the working folder, then the message loop.
#include "diagnostics/TFormSignatureAnalysis.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int rc = 0;
    {
        TFormSignatureAnalysis mainWindow;
        mainWindow.show();
        rc = app.exec();
    }
    return rc;
}
