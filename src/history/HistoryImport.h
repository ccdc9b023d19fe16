// SPDX-License-Identifier: GPL-2.0-or-later
// The import of existing files into the history: every ".kct", ".ana", ".sig", ".lgr" and
// ".evt" file below a folder (the User folder of an installation), one event each, in file
// name order. A file whose content is already stored (same SHA-256) is skipped, so importing
// the same folder again records nothing new; a file that cannot be read is reported and the
// import goes on.
#pragma once

#include "history/HistoryEvent.h"

#include <QString>
#include <QStringList>

#include <functional>

class HistoryDatabase;

class HistoryImport
{
public:
    struct Result
    {
        int found = 0;
        int imported = 0;
        int skipped = 0;      ///< already stored
        QStringList failures; ///< one line per file that could not be read or recorded
    };
    /// Called after each file: files done, files found, the file.
    using Progress = std::function<void(int done, int total, const QString &path)>;

    /// The files below `folder` that the import reads, sorted.
    static QStringList files(const QString &folder);
    /// Imports `folder` into `database`. `base` is filled into every event (user, workstation,
    /// program); the kind follows the file.
    static Result run(HistoryDatabase &database, const QString &folder, const QString &definitionsFolder,
                      const HistoryEvent &base, const Progress &progress = {});
};
