// SPDX-License-Identifier: GPL-2.0-or-later
// The listing behind the signature file browser: the files of one folder with the given
// extension (".ana": "*.ana", any other: every file; no folders, no hidden files), in the order
// the file system gives them, and the rows of the browser's grid: name, type description and
// save date of each file whose type description contains the type filter (an empty filter lets
// every file through). Each file is loaded completely into a scratch signature to read its
// header. The grid always ends with an empty row, which the browser adds.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TqnDirectoryServices
{
public:
    struct Row
    {
        QString name;
        QString type;
        QDate date;
    };

    QString Folder;
    QString Extension = QStringLiteral(".ana");
    QString TypeFilter;

    /// The names of the folder's files (no folders).
    QStringList List() const;
    /// The rows of the files that pass the type filter.
    QList<Row> Fill() const;
};
