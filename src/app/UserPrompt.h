// SPDX-License-Identifier: GPL-2.0-or-later
// The few fixed dialogs and the beep of the configurator's screens, in one place. Each goes
// through a replaceable handler so that tests (and scripted runs) can answer them; by default
// they are the platform's message boxes and beep.
#pragma once

#include <QString>

#include <functional>

class QWidget;

class UserPrompt
{
public:
    enum class Kind { Question, Information, Warning, Error };
    /// Answers true for Yes/OK. `parent` may be null.
    using Handler = std::function<bool(Kind kind, const QString &title, const QString &text)>;

    /// Yes/No confirmation; true for Yes.
    static bool askYesNo(QWidget *parent, const QString &text);
    static void information(QWidget *parent, const QString &text);
    static void warning(QWidget *parent, const QString &text);
    static void error(QWidget *parent, const QString &text);
    static void beep();

    enum class FileMode { Open, Save };
    /// A file dialog: mode, caption, initial folder, filter in "Caption|*.ext|..." form, the
    /// chosen filter index (1-based, in and out) and what to do when the user picks a file type
    /// (answers the dialog's new default extension, or empty text to leave it).
    struct FileRequest
    {
        FileMode mode = FileMode::Open;
        QString caption;
        QString folder;
        QString filter;
        int filterIndex = 1;
        std::function<QString(int filterIndex)> typeChanged;
    };
    using FileHandler = std::function<QString(FileRequest &request)>;

    /// Shows the file dialog; the chosen path, or empty text when cancelled.
    static QString chooseFile(QWidget *parent, FileRequest &request);
    /// Replaces the file dialogs (empty: the platform's dialog again).
    static void setFileHandler(FileHandler handler);

    /// Replaces the dialogs (empty: the platform's message boxes again).
    static void setHandler(Handler handler);
    /// Replaces the beep (empty: the platform's beep again).
    static void setBeepHandler(std::function<void()> handler);

private:
    static bool show(QWidget *parent, Kind kind, const QString &text);
};
