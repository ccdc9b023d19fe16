// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/widgets/MainWindowLink.h"

#include "network/ConnectSequence.h"

#include <QAction>
#include <QMetaObject>
#include <QWidget>

namespace {
QWidget *top(QWidget *screen) { return screen ? screen->window() : nullptr; }
bool isMainWindow(QWidget *w) { return w && w->objectName() == QStringLiteral("FormMain"); }
} // namespace

QWidget *MainWindowLink::mainWindow(QWidget *screen)
{
    QWidget *w = top(screen);
    return isMainWindow(w) ? w : nullptr;
}

void MainWindowLink::setConnectionLabel(QWidget *screen, const QString &text)
{
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "setConnectionText", Qt::DirectConnection, Q_ARG(QString, text));
}

void MainWindowLink::showOffline(QWidget *screen)
{
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "ShowOffline", Qt::DirectConnection);
}

void MainWindowLink::endConnection(QWidget *screen)
{
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "EndConnection", Qt::DirectConnection);
    else
        ConnectSequence::Disconnect(false);
}

bool MainWindowLink::showError(QWidget *screen, const QString &text)
{
    QWidget *w = mainWindow(screen);
    return w && QMetaObject::invokeMethod(w, "showError", Qt::DirectConnection, Q_ARG(QString, text));
}

void MainWindowLink::setActionEnabled(QWidget *screen, const QString &actionName, bool enabled)
{
    if (QWidget *w = mainWindow(screen)) {
        if (auto *a = w->findChild<QAction *>(actionName, Qt::FindDirectChildrenOnly))
            a->setEnabled(enabled);
    }
}

bool MainWindowLink::actionEnabled(QWidget *screen, const QString &actionName)
{
    if (QWidget *w = mainWindow(screen)) {
        if (auto *a = w->findChild<QAction *>(actionName, Qt::FindDirectChildrenOnly))
            return a->isEnabled();
    }
    return false;
}

void MainWindowLink::setNetworkPageEnabled(QWidget *screen, bool enabled)
{
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "setNetworkPageEnabled", Qt::DirectConnection, Q_ARG(bool, enabled));
}

void MainWindowLink::applyUserRights(QWidget *screen)
{
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "ApplyCurrentUserRights", Qt::DirectConnection);
}

void MainWindowLink::disableDeviceCommands(QWidget *screen)
{
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "DisableDeviceCommands", Qt::DirectConnection);
}
