// SPDX-License-Identifier: GPL-2.0-or-later
// Installation files the configurator can run without, but not as intended: the message texts
// "Strings.txt", the log key map "TextMap.txt" and the register labels "LabelFile.TXT" of the
// program folder. Without them messages, log entries and reports lose their texts, so a
// missing one is said once at start, naming the file: in the operations log and on the main
// window's status strip.
#pragma once

#include <QString>
#include <QStringList>

class InstallationFiles
{
public:
    /// One message per file of the program folder that is missing or cannot be read, naming
    /// the file, the folder and what the program lacks without it; empty when all are there.
    static QStringList MissingMessages(const QString &programFolder);
    /// MissingMessages of the context's program folder, each added to the operations log
    /// (when it exists); answers the one line for the status strip ("Missing installation
    /// files: ..."), empty when nothing is missing.
    static QString ReportMissing();
};
