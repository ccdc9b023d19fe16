// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/HistoryExport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

bool HistoryExport::write(const QString &path, const QString &text, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        error = QCoreApplication::translate("HistoryExport", "%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void HistoryExport::ask(QWidget *parent, const QString &caption, const QString &filter,
                        const std::function<bool(const QString &path, QString &error)> &writer)
{
    const QString path = QFileDialog::getSaveFileName(parent, caption, QString(), filter, nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    QString error;
    if (!writer(path, error))
        QMessageBox::warning(parent, caption, error);
}
