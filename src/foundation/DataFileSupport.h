// SPDX-License-Identifier: GPL-2.0-or-later
// What the signature and log files (TqnSignature, TqnLog) share when they are loaded and saved:
// how a failure is reported, the reading of the base header that starts every load, and the
// texts both report.
#pragma once

#include "foundation/NoticeTarget.h"

#include <QByteArray>
#include <QString>

class QFile;

class DataFileSupport
{
public:
    /// Adds `message` to `errors` (one notice per line) and passes it to `target` when set.
    static void notice(QString &errors, const NoticeTarget &target, const QString &message, bool log);

    /// Opens `file` for reading and copies its first `size` bytes to the start of `image`
    /// (only what was read when the file is shorter; the rest of the image is left alone).
    /// False, after the two notices of an unreadable base header, when fewer bytes were read.
    static bool readBaseHeader(QFile &file, QByteArray &image, int size, QString &errors,
                               const NoticeTarget &target);

    /// "Unknown file type, processing stopped."
    static QString unknownFileType();
    /// "Can't write to file <name>.  Processing stopped."
    static QString writeFailure(const QString &name);
};
