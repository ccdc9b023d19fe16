// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/StartFolder.h"

#include <QDir>
#include <QFileInfo>

bool StartFolder::isProgramFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("versions.txt"))).isFile();
}

QString StartFolder::choose(const QString &current, const QString &executableFolder)
{
    // The current folder is kept when it is a program folder, and also when the executable's
    // folder is not one. For example, an empty current folder with a valid executable folder
    // yields the executable folder.
    if (isProgramFolder(current) || !isProgramFolder(executableFolder))
        return current;
    return executableFolder;
}
