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

QString TqnNotifyUser::shown(const QString &message)
{
    QString text = message;
    const QStringList lines = text.split(u'\n');
    if (lines.size() > kMaxLines)
        text = lines.mid(0, kMaxLines).join(u'\n');
    if (text.size() > kMaxChars)
        text = text.left(kMaxChars);
    if (text == message)
        return message;
    return text.trimmed() + QStringLiteral("\u2026\n(The whole text is in the operations log.)");
}

TqnNotifyUser::TqnNotifyUser(const QString &message, bool log, QLabel *control)
    : QObject(control), Control(control)
{
    // A notice wraps and is cut to a few lines: however long it is, it never widens or
    // lengthens its screen. What is cut off goes to the operations log.
    const QString text = shown(message);
    log = log || text != message;
    control->setWordWrap(true);
    QSizePolicy policy = control->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    control->setSizePolicy(policy);
    control->setMinimumWidth(0);
    control->setText(text);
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
