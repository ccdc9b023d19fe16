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
    /// The most a notice shows: lines and characters.
    static constexpr int kMaxLines = 4;
    static constexpr int kMaxChars = 300;
    /// The text a notice shows for `message`: the message itself, or its beginning with a
    /// word that the whole text is in the operations log.
    static QString shown(const QString &message);

    /// Shows `message` in `control` for five seconds, wrapped and cut to a few lines, and adds
    /// it to the operations log when `log` is true or it was cut. Without a control nothing
    /// happens and nothing is logged.
    static void Create(const QString &message, bool log, QLabel *control);

private:
    TqnNotifyUser(const QString &message, bool log, QLabel *control);

    QTimer Timer;
    QPointer<QLabel> Control;
};
