// SPDX-License-Identifier: GPL-2.0-or-later
// Plain-text files of the suite: single-byte windows-1252 text, one entry per line.
//
// Every write follows the save rule of SafeSave: a temporary file in the same folder renamed over
// the old file (so a failed write never leaves a half-written file in place of a good one), only
// over a regular, writable file, never through a link, keeping the old file's permissions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TextFile {

/// Decodes windows-1252 bytes (undefined bytes map to the same code point).
QString decode(const QByteArray &bytes);
/// Encodes to windows-1252; characters outside it become "?".
QByteArray encode(const QString &text);

/// Reads the lines of a text file (CR LF, LF or CR line ends). Returns false when the file
/// cannot be opened; `error` then holds the reason.
bool readLines(const QString &path, QStringList &lines, QString *error = nullptr);

/// Writes the lines, each followed by CR LF, atomically. Returns false with the reason in
/// `error` when the folder or the file cannot be written; the old file is then left intact.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);

/// Writes bytes atomically; same contract as writeLines.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);

/// Replaces line breaks and tabs by blanks, so the text stays one line of a line-based file.
QString oneLine(const QString &text);

/// Makes text from a device or a file safe as one path component: every path separator,
/// "..", ":" and control character becomes "_"; an empty result becomes "_".
QString safeFileComponent(const QString &text);

/// The one rule for text from a device or a file that names a file as it stands (a model, a
/// version, a document name): true when it is not blank and safeFileComponent() leaves it
/// unchanged, so it can only name a file inside the folder it is appended to.
bool isPlainName(const QString &text);

} // namespace TextFile
