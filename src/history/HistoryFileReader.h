// SPDX-License-Identifier: GPL-2.0-or-later
// Turns a file the programs write (".kct" configuration, ".ana"/".sig" signature, ".lgr" data
// log, ".evt" event log) into the event that records it: the valve from the file's own header
// (a configuration's SERIAL_NO, TAG_NO, model and firmware; a signature's or log's tag and the
// firmware of its valve data), the figures (HistoryFigures) and the file itself.
//
// Event time: the time in a signature's standard name ("Test yyyymmdd@hhnnss.ana", the
// workstation's local time), else the file's last change.
#pragma once

#include "history/HistoryEvent.h"

#include <QString>

class HistoryFileReader
{
public:
    /// The event kind a file of this name records when imported; empty for other files.
    static QString kindOf(const QString &path);

    /// Reads `path` into `event` (valve, time, figures and the file; kind, user, workstation and
    /// program are left to the caller). A configuration needs `definitionsFolder` (with its
    /// trailing separator) to name its registers. `content` is the file's bytes when the caller
    /// read them already. False with a one-line reason in `error` for a file that cannot be read.
    static bool read(const QString &path, const QString &definitionsFolder, HistoryEvent &event, QString &error,
                     const QByteArray *content = nullptr);
};
