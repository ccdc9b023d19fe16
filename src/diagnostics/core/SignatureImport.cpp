// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/SignatureImport.h"

#include "foundation/TqnSignature.h"

#include <QDir>
#include <QFileInfo>

QString SignatureImport::targetPath(const QString &sigPath)
{
    const QFileInfo info(sigPath);
    // completeBaseName drops only the last suffix, and the folder of the source is kept, so the
    // target sits beside it.
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".ana"));
}

bool SignatureImport::convert(const QString &sigPath, const QString &target, QString *error)
{
    TqnSignature signature;
    bool ok = signature.LoadFromFile(sigPath);
    if (ok)
        ok = signature.SaveToFile(target);
    // A load failure skips the save. The reason is written only on failure and only when a target
    // string is given.
    if (!ok && error)
        *error = signature.lastError().trimmed();
    return ok;
}
