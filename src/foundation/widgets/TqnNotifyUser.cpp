// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/TqnNotifyUser.h"

#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"

#include <QLabel>

void TqnNotifyUser::Create(const QString &message, bool log, QLabel *control)
{
    if (!control)
        return;
    new TqnNotifyUser(message, log, control);
}

TqnNotifyUser::TqnNotifyUser(const QString &message, bool log, QLabel *control)
    : QObject(control), Control(control)
{
    control->setText(message);
    control->setAutoFillBackground(true);
    control->setBackgroundRole(QPalette::Window);
    control->setVisible(true);
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer); // a coarse timer may end the notice up to 5 % early
    connect(&Timer, &QTimer::timeout, this, [this] {
        Timer.stop();
        if (Control)
            Control->setVisible(false);
        deleteLater();
    });
    Timer.start(kNoticeMs);
    if (log && NotificationLog)
        NotificationLog->AddEntry(message);
}
