// SPDX-License-Identifier: GPL-2.0-or-later
// Writes an export table to a text file (the header line and every data line, CR LF, single-byte
// code page) or to an .xlsx workbook (headers from cell A1, then each data line's cells; cells
// that read as numbers are stored as numbers, the rest as text). Both writes are atomic: the
// file appears whole or the previous one stays.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TExportList;

class ExportWriter
{
public:
    enum Result { Written, EmptyTable, Failed };

    /// Writes nothing for a table without data lines (EmptyTable).
    static Result writeText(const TExportList &table, const QString &path, QString *error = nullptr);
    /// `title` becomes the workbook's title property. `extraRows` (when not empty) go to a second
    /// sheet named `extraSheet`, one row each, cells that read as numbers stored as numbers.
    static Result writeXlsx(const TExportList &table, const QString &path, const QString &title,
                            QString *error = nullptr, const QList<QStringList> &extraRows = {},
                            const QString &extraSheet = {});
};
