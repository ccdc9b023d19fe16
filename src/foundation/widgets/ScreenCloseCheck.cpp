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

bool ScreenCloseCheck::stop(QWidget *screen)
{
    if (!screen || screen->metaObject()->indexOfMethod("stopAction()") < 0)
        return false;
    QMetaObject::invokeMethod(screen, "stopAction", Qt::DirectConnection);
    return true;
}
