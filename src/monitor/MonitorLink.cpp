// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/MonitorLink.h"

#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/widgets/MainWindowLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

void MonitorLink::postToMainWindow(QWidget *screen, int id)
{
    // postEvent takes ownership of the new SystemMessage. It is only allocated when a main window
    // exists.
    if (QWidget *w = MainWindowLink::mainWindow(screen))
        QCoreApplication::postEvent(w, new SystemMessage(id));
}

void MonitorLink::enableFeatureBar(QWidget *screen)
{
    if (QWidget *w = MainWindowLink::mainWindow(screen)) {
        // The bar is found by its object name among the main window's descendants. It is only ever
        // enabled here, never disabled.
        if (auto *bar = w->findChild<QWidget *>(QStringLiteral("FeatureBar")))
            bar->setEnabled(true);
    }
}

QString MonitorLink::monitorActiveForm(QWidget *screen)
{
    if (QWidget *w = MainWindowLink::mainWindow(screen))
        return w->property("MonitorActiveForm").toString();
    return {};
}

bool MonitorLink::setMonitorActiveForm(QWidget *screen, const QString &name)
{
    QWidget *w = MainWindowLink::mainWindow(screen);
    if (!w)
        return false;
    w->setProperty("MonitorActiveForm", name);
    return true;
}

void MonitorLink::showHelp(QWidget *screen, int context)
{
    // The call is by name and runs synchronously. If the main window has no invokable
    // showHelp(int), invokeMethod just returns false and nothing happens.
    if (QWidget *w = MainWindowLink::mainWindow(screen))
        QMetaObject::invokeMethod(w, "showHelp", Qt::DirectConnection, Q_ARG(int, context));
}

QString MonitorLink::deviceFolder()
{
    // Without the globals or a user folder, no path can be built, so the result is empty.
    if (!Pellorin || !DeviceCfg || Pellorin->UserFolder.isEmpty())
        return {};
    const QString folder = ConnectSequence::DeviceFolder(Pellorin->UserFolder, DeviceCfg->TagFileName);
    // mkpath also creates missing parents. The folder is returned even if creating it fails.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

bool MonitorLink::setpointChangeAllowed()
{
    constexpr int kSetpointChangeRight = 8;
    // Bit 8 is the mask 0x100. With no Security object, everything is allowed.
    return !Security || (Security->Rights & (1 << kSetpointChangeRight)) != 0;
}

void MonitorLink::addHeading(QWidget *screen, QVBoxLayout *layout, const QString &title)
{
    // The lambda captures the screen, so both close controls post CloseDeviceScreen to that
    // screen's main window.
    MainWindowLink::addHeading(screen, layout, title,
                               [screen] { postToMainWindow(screen, SystemEvent::CloseDeviceScreen); });
}
