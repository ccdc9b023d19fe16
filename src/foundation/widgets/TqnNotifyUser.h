// SPDX-License-Identifier: GPL-2.0-or-later
// A five-second notice in a screen's message label, optionally logged. The notice frees itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;

class TqnNotifyUser : public QObject
{
    Q_OBJECT
public:
    /// How long a notice stays visible, in ms.
    static constexpr int kNoticeMs = 5000;

    /// Shows `message` in `control` for five seconds and, when `log` is true, adds it to the
    /// operations log. Without a control nothing happens and nothing is logged.
    static void Create(const QString &message, bool log, QLabel *control);

private:
    TqnNotifyUser(const QString &message, bool log, QLabel *control);

    QTimer Timer;
    QPointer<QLabel> Control;
};
