// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/HistoryCsvExport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

bool HistoryCsvExport::write(const QString &path, const QString &text, QString &error)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed open,
    // write or commit leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        // The message names the path and the file's own error text.
        error = QCoreApplication::translate("HistoryCsvExport", "%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void HistoryCsvExport::ask(QWidget *parent, const QString &caption, const QString &text)
{
    // DontUseNativeDialog asks for Qt's own dialog in place of the platform's.
    const QString path = QFileDialog::getSaveFileName(parent, caption, QString(),
                                                      QCoreApplication::translate("HistoryCsvExport", "CSV files (*.csv)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // An empty path means the user cancelled, and nothing is written or shown.
    if (path.isEmpty())
        return;
    QString error;
    if (!write(path, text, error))
        QMessageBox::warning(parent, caption, error);
}
