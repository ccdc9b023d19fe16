// SPDX-License-Identifier: GPL-2.0-or-later
// The one rule by which the suite writes a file (configuration tables, signatures and logs,
// exports and workbooks, reports, settings, the user list, the network tree, fluid tables,
// meter and tune settings, recordings):
//
// 1. The target is a regular file or does not exist. A device node, a FIFO, a socket or a folder
//    at the target path is refused ("... is not a regular file ..."); it is never replaced.
// 2. A read-only target (no write permission bit, or one the process may not write) is refused
//    ("... is read-only"), also for root.
// 3. A symbolic link at the target path is never written through. In the shared site data folder
//    (TqnPellorin::siteDataFolder()), where every member of the group can plant one, it is
//    refused and the refusal is written to the operations log; elsewhere the link itself is
//    replaced by the new file.
// 4. The new content goes to a temporary file beside the target, created exclusively, and is
//    renamed over the target only when it is complete, so a failed save leaves the old file.
// 5. The new file keeps the old file's permission bits (and, where the process may, its owner
//    and group); a new file takes 0666 less the process's umask. A writer with a fixed mode of
//    its own (the user list) gives it with setPermissions().
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <optional>

class SafeSave
{
public:
    explicit SafeSave(const QString &path);
    /// Removes the temporary file of a save that was not committed.
    ~SafeSave();
    SafeSave(const SafeSave &) = delete;
    SafeSave &operator=(const SafeSave &) = delete;

    /// The mode of the new file, instead of the old file's or the umask's.
    void setPermissions(QFileDevice::Permissions permissions) { m_fixedMode = permissions; }

    /// Checks the target by the rule and creates the temporary file beside it. False with the
    /// reason in error().
    bool begin();
    /// The temporary file, for writers that write a file by its name (after begin()).
    const QString &temporaryPath() const { return m_temporary; }
    /// Appends to the temporary file (after begin()).
    bool write(const QByteArray &bytes);
    /// Checks the target again, gives the temporary file its mode and renames it over the target.
    bool commit();
    /// Drops the temporary file; the target is left as it was.
    void cancel();
    const QString &error() const { return m_error; }

    /// begin(), write(), commit() in one. False with the reason in `error`.
    static bool writeBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                           std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    /// Empty when the rule lets `path` be written; otherwise the reason (refusals of links in the
    /// site folder are logged).
    static QString checkTarget(const QString &path);
    /// Opens `file` for a file written as it grows (a recording), by the same rule: an existing
    /// regular file is emptied in place and keeps its mode, a link outside the site folder is
    /// replaced by a new file. False with the reason in `error`.
    static bool openStream(QFile &file, const QString &path, QString *error = nullptr);
    /// True when `path` lies in the shared site data folder.
    static bool inSiteFolder(const QString &path);
    /// The permission bits a new file takes: 0666 less the process's umask.
    static QFileDevice::Permissions defaultPermissions();

private:
    QString m_path;
    QString m_temporary;
    QString m_error;
    std::optional<QFileDevice::Permissions> m_fixedMode;
    int m_fd = -1;
};
