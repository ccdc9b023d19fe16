// SPDX-License-Identifier: GPL-2.0-or-later
// The exports of the history screens (fleet table, trend): a file written by the program's save
// rule (SafeSave: a regular file or none at the target, old file or whole new file), and the "Export ..." actions that ask for the file in Qt's own dialog and say
// when it cannot be written.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

class HistoryExport
{
public:
    /// Writes `text` (UTF-8); false with the reason in `error`, an existing file unchanged then.
    static bool write(const QString &path, const QString &text, QString &error);
    /// The same for bytes (a picture).
    static bool write(const QString &path, const QByteArray &bytes, QString &error);
    /// Asks for the file (`filter` as the dialog takes it) and runs `writer` on it; a failure
    /// is shown. Nothing happens when the user cancels.
    static void ask(QWidget *parent, const QString &caption, const QString &filter,
                    const std::function<bool(const QString &path, QString &error)> &writer);
};
