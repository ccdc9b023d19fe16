// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/DiagnosticsPrompt.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {
DiagnosticsPrompt::MessageHandler &messageHandler()
{
    // The replacement handlers live in function-local statics and start as empty functions; an
    // empty handler means the platform's own dialog is used.
    static DiagnosticsPrompt::MessageHandler h;
    return h;
}
DiagnosticsPrompt::FileHandler &fileHandler()
{
    static DiagnosticsPrompt::FileHandler h;
    return h;
}
DiagnosticsPrompt::OpenHandler &openHandler()
{
    static DiagnosticsPrompt::OpenHandler h;
    return h;
}
const QString kTitle = QStringLiteral("Analysis");
} // namespace

QStringList DiagnosticsPrompt::dialogFilters(const QString &filter)
{
    // The filter text alternates caption and pattern, so it is read in pairs:
    // "Text|*.txt;*.csv|All|*" gives "Text (*.txt *.csv)" and "All (*)". A last caption without a
    // pattern is dropped, since the loop needs both parts of a pair.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts.at(i) + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(u';', u' ') + u')';
    return filters;
}

bool DiagnosticsPrompt::message(QWidget *parent, Kind kind, const QString &text)
{
    // A set handler answers in place of any box, and its result is returned as it is.
    if (messageHandler())
        return messageHandler()(kind, text);
    switch (kind) {
    case Kind::Question:
        return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    case Kind::Information:
        QMessageBox::information(parent, kTitle, text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, kTitle, text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, kTitle, text);
        return true;
    }
    // Reached only with a Kind value outside the four enumerators.
    return false;
}

QString DiagnosticsPrompt::chooseFile(QWidget *parent, FileRequest &request)
{
    if (fileHandler())
        return fileHandler()(request);
    QFileDialog dialog(parent, request.caption, request.folder);
    const QStringList filters = dialogFilters(request.filter);
    dialog.setNameFilters(filters);
    // The 1-based filterIndex selects a filter only when it is in range; otherwise the dialog
    // keeps its first filter.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (request.mode == FileMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A rejected dialog, or one that returns no file, counts as cancelled and gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The chosen filter goes back into the request, 1-based; indexOf gives -1 for a filter not in
    // the list, which makes filterIndex 0.
    request.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}

bool DiagnosticsPrompt::openDocument(const QString &path)
{
    if (openHandler())
        return openHandler()(path);
    // The path is turned into a file URL so that the desktop opens it with the program for its
    // type.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// An empty function put back here restores the platform dialogs, since every call tests the
// handler before using it.
void DiagnosticsPrompt::setMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }
void DiagnosticsPrompt::setFileHandler(FileHandler handler) { fileHandler() = std::move(handler); }
void DiagnosticsPrompt::setOpenHandler(OpenHandler handler) { openHandler() = std::move(handler); }
