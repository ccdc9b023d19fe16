// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/TqnDirectoryServices.h"

#include "foundation/TqnSignature.h"

#include <QDir>

QStringList TqnDirectoryServices::List() const
{
    if (Folder.isEmpty())
        return {};
    const QString pattern = Extension.compare(QStringLiteral(".ana"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("*") + Extension
                                : QStringLiteral("*");
    return QDir(Folder).entryList({pattern}, QDir::Files, QDir::Unsorted);
}

QList<TqnDirectoryServices::Row> TqnDirectoryServices::Fill() const
{
    QList<Row> rows;
    const QDir folder(Folder);
    for (const QString &name : List()) {
        // a fresh object per file: a file too short for a header must not show the previous one's
        TqnSignature scratch;
        scratch.LoadFromFile(folder.filePath(name));
        const QString type = scratch.Description();
        if (TypeFilter.isEmpty() || type.contains(TypeFilter))
            rows.append({name, type, TqnSignature::DateOfDayNumber(scratch.SaveDate())});
    }
    return rows;
}
