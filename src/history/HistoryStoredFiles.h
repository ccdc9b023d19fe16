// SPDX-License-Identifier: GPL-2.0-or-later
// The files the history stores with its events (signatures, logs, configurations), written out
// into a private temporary folder so the graphs and the compare window can open them; the folder
// goes with the object. Each event's files get a folder of their own, so two events' files of
// the same name stay apart.
#pragma once

#include "history/HistoryEntry.h"

#include <QStringList>
#include <QTemporaryDir>

class HistoryDatabase;

class HistoryStoredFiles
{
public:
    HistoryStoredFiles() = default;

    /// The temporary folder could be made.
    bool isValid() const { return m_dir.isValid(); }
    /// Writes one stored file of event `eventId`; its path, or empty when its content is not in
    /// the database or the file cannot be written.
    QString writeOut(HistoryDatabase &db, qint64 eventId, const HistoryFileEntry &file);
    /// Writes every stored file of event `eventId`, in stored order; those that cannot be
    /// written are left out.
    QStringList writeOut(HistoryDatabase &db, qint64 eventId);

    /// A signature file (".ana" or ".sig"), by its name.
    static bool isSignature(const QString &path);

private:
    QTemporaryDir m_dir;
};
