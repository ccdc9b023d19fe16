// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program's dialogs with the user: file dialogs, message boxes and opening a file
// with the desktop's program for it. Each goes through a replaceable handler, so tests and
// scripted runs can answer them; by default they are the platform's dialogs.
#pragma once

#include <QString>

#include <functional>

class QWidget;

class DiagnosticsPrompt
{
public:
    enum class Kind { Information, Warning, Error, Question };
    enum class FileMode { Open, Save };

    struct FileRequest
    {
        FileMode mode = FileMode::Open;
        QString caption;
        QString folder;        ///< starting folder, or a starting file path
        QString filter;        ///< "Caption|*.ext|Caption|*.ext"
        int filterIndex = 1;   ///< 1-based, in and out
        QString defaultSuffix; ///< appended to a saved name without one
    };

    using MessageHandler = std::function<bool(Kind kind, const QString &text)>;
    using FileHandler = std::function<QString(FileRequest &request)>;
    using OpenHandler = std::function<bool(const QString &path)>;

    /// Information, warning and error boxes; a question answers true for Yes.
    static bool message(QWidget *parent, Kind kind, const QString &text);
    /// The chosen path; empty when cancelled.
    static QString chooseFile(QWidget *parent, FileRequest &request);
    /// Opens a document with the desktop's program for it; false when none opens it.
    static bool openDocument(const QString &path);

    /// Replacements (an empty function restores the platform's own).
    static void setMessageHandler(MessageHandler handler);
    static void setFileHandler(FileHandler handler);
    static void setOpenHandler(OpenHandler handler);

    /// "Caption|*.a|Other|*.b" as the platform dialog's filter list.
    static QStringList dialogFilters(const QString &filter);
};
