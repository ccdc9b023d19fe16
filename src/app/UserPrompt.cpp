// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/UserPrompt.h"

#include "app/core/FileDialogRules.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
UserPrompt::Handler &handler()
{
    static UserPrompt::Handler h;
    return h;
}
std::function<void()> &beeper()
{
    static std::function<void()> b;
    return b;
}
UserPrompt::FileHandler &fileHandler()
{
    static UserPrompt::FileHandler h;
    return h;
}
} // namespace

void UserPrompt::setFileHandler(FileHandler h) { fileHandler() = std::move(h); }

QString UserPrompt::chooseFile(QWidget *parent, FileRequest &request)
{
    if (request.typeChanged)
        request.typeChanged(request.filterIndex);
    if (fileHandler())
        return fileHandler()(request);
    QFileDialog dialog(parent, request.caption, request.folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    const QStringList filters = FileDialogRules::toNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (request.mode == FileMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    auto sync = [&](const QString &filter) {
        request.filterIndex = int(filters.indexOf(filter)) + 1;
        if (request.typeChanged) {
            const QString suffix = request.typeChanged(request.filterIndex);
            if (!suffix.isEmpty())
                dialog.setDefaultSuffix(suffix == QStringLiteral("*") ? QString() : suffix);
        }
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, sync);
    sync(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void UserPrompt::setHandler(Handler h) { handler() = std::move(h); }
void UserPrompt::setBeepHandler(std::function<void()> h) { beeper() = std::move(h); }

bool UserPrompt::show(QWidget *parent, Kind kind, const QString &text)
{
    const QString title = QApplication::applicationName().isEmpty() ? QStringLiteral("Pellorin XP")
                                                                    : QApplication::applicationName();
    if (handler())
        return handler()(kind, title, text);
    switch (kind) {
    case Kind::Question:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    case Kind::Information:
        QMessageBox::information(parent, title, text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, title, text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, title, text);
        return true;
    }
    return false;
}

bool UserPrompt::askYesNo(QWidget *parent, const QString &text) { return show(parent, Kind::Question, text); }
void UserPrompt::information(QWidget *parent, const QString &text) { show(parent, Kind::Information, text); }
void UserPrompt::warning(QWidget *parent, const QString &text) { show(parent, Kind::Warning, text); }
void UserPrompt::error(QWidget *parent, const QString &text) { show(parent, Kind::Error, text); }

void UserPrompt::beep()
{
    if (beeper())
        beeper()();
    else
        QApplication::beep();
}
