// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/ScreenCloseCheck.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

namespace {
const char *const kReason = "closeRefusedBecause";
}

bool ScreenCloseCheck::ask(QWidget *screen, QString *reason)
{
    if (reason)
        reason->clear();
    if (!screen)
        return true;
    screen->setProperty(kReason, QVariant());
    QCloseEvent check;
    QCoreApplication::sendEvent(screen, &check);
    if (check.isAccepted())
        return true;
    if (reason)
        *reason = screen->property(kReason).toString();
    return false;
}

void ScreenCloseCheck::refuse(QCloseEvent *event, QWidget *screen, const QString &reason)
{
    if (screen)
        screen->setProperty(kReason, reason);
    if (event)
        event->ignore();
}

namespace {
/// The screen and its parts that offer `stopAction()`, the screen first.
QList<QWidget *> withAction(QWidget *screen)
{
    QList<QWidget *> found;
    if (!screen)
        return found;
    const auto has = [](QWidget *w) { return w->metaObject()->indexOfMethod("stopAction()") >= 0; };
    if (has(screen))
        found << screen;
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (has(w))
            found << w;
    }
    return found;
}
} // namespace

void ScreenCloseCheck::stop(QWidget *screen)
{
    for (QWidget *w : withAction(screen))
        QMetaObject::invokeMethod(w, "stopAction", Qt::DirectConnection);
}

bool ScreenCloseCheck::stopped(QWidget *screen)
{
    if (!ask(screen))
        return false;
    for (QWidget *w : withAction(screen)) {
        if (w != screen && !ask(w))
            return false;
    }
    return true;
}
