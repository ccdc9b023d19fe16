// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/HistoryExport.h"

#include "foundation/SafeSave.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

bool HistoryExport::write(const QString &path, const QByteArray &bytes, QString &error)
{
    // the program's one save rule: a regular file or none at the target, old file or whole new file
    QString reason;
    // SafeSave puts the reason for a failure in `reason`, which becomes part of the message.
    if (SafeSave::writeBytes(path, bytes, &reason))
        return true;
    error = QCoreApplication::translate("HistoryExport", "%1 cannot be written: %2").arg(path, reason);
    return false;
}

// Text is encoded as UTF-8 and goes through the byte overload, so both share one save rule and one
// error message.
bool HistoryExport::write(const QString &path, const QString &text, QString &error) { return write(path, text.toUtf8(), error); }

void HistoryExport::ask(QWidget *parent, const QString &caption, const QString &filter,
                        const std::function<bool(const QString &path, QString &error)> &writer)
{
    // The dialog is Qt's own; an empty path means the user cancelled.
    const QString path = QFileDialog::getSaveFileName(parent, caption, QString(), filter, nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    QString error;
    // The writer gets the chosen path and fills `error`; only a false result shows a warning,
    // titled with the caption.
    if (!writer(path, error))
        QMessageBox::warning(parent, caption, error);
}
