// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/HostWindow.h"

#include "foundation/SystemEvents.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QVariant>

QWidget *HostWindow::of(QWidget *screen)
{
    QWidget *w = screen ? screen->window() : nullptr;
    return w && w->objectName() == QStringLiteral("FormMain") ? w : nullptr;
}

void HostWindow::setBarsEnabled(QWidget *screen, bool enabled)
{
    QWidget *w = of(screen);
    if (!w)
        return;
    if (auto *bar = w->findChild<QWidget *>(QStringLiteral("FeatureBar")))
        bar->setEnabled(enabled);
    if (auto *main = qobject_cast<QMainWindow *>(w))
        main->menuBar()->setEnabled(enabled);
}

QAction *HostWindow::action(QWidget *screen, const QString &name)
{
    QWidget *w = of(screen);
    return w ? w->findChild<QAction *>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

void HostWindow::post(QWidget *screen, int id, const QString &text)
{
    if (QWidget *w = of(screen))
        QCoreApplication::postEvent(w, new SystemMessage(id, 0, 0, text));
}

bool HostWindow::setScreenProperty(QWidget *screen, const char *property, const QString &name)
{
    QWidget *w = of(screen);
    if (!w || w->metaObject()->indexOfProperty(property) < 0)
        return false;
    w->setProperty(property, name);
    return true;
}

QString HostWindow::screenProperty(QWidget *screen, const char *property)
{
    QWidget *w = of(screen);
    return w ? w->property(property).toString() : QString();
}

void HostWindow::showHelp(QWidget *screen, int context)
{
    QWidget *w = of(screen);
    if (w && w->metaObject()->indexOfMethod("showHelp(int)") >= 0)
        QMetaObject::invokeMethod(w, "showHelp", Qt::DirectConnection, Q_ARG(int, context));
}
