// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/widgets/MainWindowLink.h"

#include "network/ConnectSequence.h"

#include "foundation/SystemEvents.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>

namespace {
// Answers the top-level window that holds the screen, or null when there is no screen.
QWidget *top(QWidget *screen) { return screen ? screen->window() : nullptr; }
// Only a window named "FormMain" counts as the main window, so a screen in a dialog or a separate
// top-level window gets null and every helper below does nothing or answers its fallback.
bool isMainWindow(QWidget *w) { return w && w->objectName() == QStringLiteral("FormMain"); }
} // namespace

QWidget *MainWindowLink::mainWindow(QWidget *screen)
{
    QWidget *w = top(screen);
    return isMainWindow(w) ? w : nullptr;
}

void MainWindowLink::setConnectionLabel(QWidget *screen, const QString &text)
{
    // The slot is looked up by name and called at once on this thread; if the main window has no
    // such slot, the call fails quietly and nothing changes.
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "setConnectionText", Qt::DirectConnection, Q_ARG(QString, text));
}

void MainWindowLink::showOffline(QWidget *screen)
{
    if (QWidget *w = mainWindow(screen))
        QMetaObject::invokeMethod(w, "ShowOffline", Qt::DirectConnection);
}

// Without a main window the connection is still ended, through ConnectSequence::Disconnect(false)
// directly.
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
    // True only when a main window was found and its showError slot ran, so a caller can show the
    // text some other way on false.
    return w && QMetaObject::invokeMethod(w, "showError", Qt::DirectConnection, Q_ARG(QString, text));
}

void MainWindowLink::setActionEnabled(QWidget *screen, const QString &actionName, bool enabled)
{
    if (QWidget *w = mainWindow(screen)) {
        // Only actions that are direct children of the main window are found; a nested action is
        // left unchanged.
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
    // False also when there is no main window or no action of that name.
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

void MainWindowLink::setBarsEnabled(QWidget *screen, bool enabled)
{
    // The cast needs a real QMainWindow, because menuBar() is only on that class.
    auto *w = qobject_cast<QMainWindow *>(mainWindow(screen));
    if (!w)
        return;
    // Unlike the actions, "FeatureBar" is searched through all descendants.
    if (auto *bar = w->findChild<QWidget *>(QStringLiteral("FeatureBar")))
        bar->setEnabled(enabled);
    if (QMenuBar *menu = w->menuBar())
        menu->setEnabled(enabled);
}

void MainWindowLink::setSaveAsFilterIndex(QWidget *screen, int index)
{
    if (QWidget *w = mainWindow(screen))
        w->setProperty("SaveAsFilterIndex", index);
}

void MainWindowLink::post(QWidget *screen, int id)
{
    // Posting queues the event for the event loop, and Qt takes ownership of it, so it is handled
    // after this call returns.
    if (QWidget *w = mainWindow(screen))
        QCoreApplication::postEvent(w, new SystemMessage(id));
}

void MainWindowLink::addHeading(QWidget *screen, QVBoxLayout *layout, const QString &title, const std::function<void()> &close)
{
    auto *heading = new QHBoxLayout;
    auto *text = new QLabel(title, screen);
    text->setObjectName(QStringLiteral("Heading"));
    QFont f = text->font();
    f.setBold(true);
    // The title is bold and scaled by 1.3, e.g. a 10 pt font becomes 13 pt; stretch 1 pushes both
    // close buttons to the right edge.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    text->setFont(f);
    heading->addWidget(text, 1);
    auto *closeLabel = new QPushButton(QStringLiteral("  &Close"), screen);
    closeLabel->setObjectName(QStringLiteral("CloseLabel"));
    closeLabel->setFlat(true);
    auto *closeX = new QPushButton(QStringLiteral("X"), screen);
    closeX->setObjectName(QStringLiteral("CloseButton"));
    closeX->setFixedWidth(28);
    heading->addWidget(closeLabel);
    heading->addWidget(closeX);
    layout->addLayout(heading);
    // Both buttons run the same close callback, with the screen as the context object, so the
    // connections end when the screen is destroyed.
    for (QPushButton *b : {closeLabel, closeX})
        QObject::connect(b, &QPushButton::clicked, screen, close);
}
