// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a history table (fleet, trend) as a CSV file: whole or not at all (QSaveFile), and
// the "Export CSV..." action that asks for the file and says when it cannot be written.
#pragma once

#include <QString>

class QWidget;

class HistoryCsvExport
{
public:
    /// False with the reason in `error`; an existing file stays as it was then.
    static bool write(const QString &path, const QString &text, QString &error);
    /// Asks for the file (Qt's own dialog), writes `text` and shows a failure.
    static void ask(QWidget *parent, const QString &caption, const QString &text);
};
