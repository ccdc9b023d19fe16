// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryImport.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryFileReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// Lists both lower- and upper-case extensions because the iterator matches patterns as the file
// system compares names. Sorting is on the full path, so "a/z.kct" comes before "b/a.kct".
// removeDuplicates() drops a path that two patterns found twice.
QStringList HistoryImport::files(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.kct"), QStringLiteral("*.ana"), QStringLiteral("*.sig"), QStringLiteral("*.lgr"),
                             QStringLiteral("*.evt"), QStringLiteral("*.KCT"), QStringLiteral("*.ANA"), QStringLiteral("*.SIG"),
                             QStringLiteral("*.LGR"), QStringLiteral("*.EVT")},
                    QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    out.removeDuplicates();
    return out;
}

// Each file is read whole once. Its bytes are hashed for the duplicate check and then handed to
// the reader, so the file is not opened a second time. Every path, whether imported, skipped or
// failed, ends in one progress call.
HistoryImport::Result HistoryImport::run(HistoryDatabase &database, const QString &folder, const QString &definitionsFolder,
                                         const HistoryEvent &base, const Progress &progress)
{
    Result result;
    const QStringList paths = files(folder);
    result.found = static_cast<int>(paths.size());
    const QDir root(folder);
    int done = 0;
    for (const QString &path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            result.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        } else {
            const QByteArray content = f.readAll();
            f.close();
            // The check runs on the raw bytes before parsing, so a file already stored is never
            // parsed again and only adds to `skipped`.
            if (database.hasContent(HistoryDatabase::sha256(content))) {
                ++result.skipped;
            } else {
                // A fresh copy of `base` for each file keeps figures, files and summary of one
                // file out of the next.
                HistoryEvent event = base;
                event.kind = HistoryFileReader::kindOf(path);
                QString error;
                const bool read = HistoryFileReader::read(path, definitionsFolder, event, error, &content);
                // The summary names the file relative to the import folder, e.g. "sub/a.kct" for
                // folder/sub/a.kct, in the platform's separators.
                event.summary += QStringLiteral(" (imported %1)").arg(QDir::toNativeSeparators(root.relativeFilePath(path)));
                if (!read) {
                    result.failures << error;
                } else if (database.record(event) == 0) {
                    result.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), database.lastError());
                } else {
                    ++result.imported;
                }
            }
        }
        // Counted whatever the outcome, so `done` reaches `found` after the last file.
        ++done;
        if (progress)
            progress(done, result.found, path);
    }
    return result;
}
