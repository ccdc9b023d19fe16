// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryStoredFiles.h"

#include "foundation/SafeSave.h"
#include "history/HistoryDatabase.h"

#include <QDir>
#include <QFileInfo>

// Empty is returned on any failure: no temporary folder, no content for the hash, no event folder,
// an unusable name, or a failed write. Files go to <temp>/<eventId>/<name>.
QString HistoryStoredFiles::writeOut(HistoryDatabase &db, qint64 eventId, const HistoryFileEntry &file)
{
    if (!m_dir.isValid())
        return QString();
    const std::optional<QByteArray> content = db.content(file.sha256);
    if (!content)
        return QString();
    const QString folder = m_dir.filePath(QString::number(eventId));
    if (!QDir().mkpath(folder))
        return QString();
    // the stored name is data: only its last part names the file, inside the event's folder
    const QString name = QFileInfo(file.name).fileName();
    // "." and ".." would name the event folder itself or its parent, so they are refused.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    const QString path = folder + u'/' + name;
    return SafeSave::writeBytes(path, *content) ? path : QString();
}

QStringList HistoryStoredFiles::writeOut(HistoryDatabase &db, qint64 eventId)
{
    QStringList paths;
    // Failed files are skipped, so the list can be shorter than the event's stored files, but it
    // keeps their order.
    for (const HistoryFileEntry &f : db.files(eventId)) {
        const QString path = writeOut(db, eventId, f);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

bool HistoryStoredFiles::isSignature(const QString &path)
{
    // The suffix is lowered first, so "A.SIG" counts as a signature.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("ana") || suffix == QStringLiteral("sig");
}
