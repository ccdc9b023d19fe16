// SPDX-License-Identifier: GPL-2.0-or-later
// The claim of one serial line by one link, the same for both serial layers so that two programs
// (or two links of one program, or a program run as root) never share a line and read each
// other's answers:
//
// - an exclusive advisory lock (flock) on the device itself, which holds against root as well;
// - the line's lock file of the convention other serial programs honour: "LCK..<name>" in the
//   first usable lock folder (/var/lock, ..., /tmp) holding the holder's process id on its first
//   line. The Qt serial layer writes that file itself; the POSIX layer writes it here.
//
// A line already held is refused with its holder named where the system tells it (the lock
// file's process, else the holder of the device's lock in /proc/locks): "in use by process 1234
// (minicom)". Unix only; elsewhere acquire() always succeeds (the system locks a COM port for
// its opener).
#pragma once

#include <QString>

#include <memory>

class QLockFile;

class SerialLineLock
{
public:
    SerialLineLock();
    ~SerialLineLock();
    SerialLineLock(const SerialLineLock &) = delete;
    SerialLineLock &operator=(const SerialLineLock &) = delete;

    /// Claims the line at `path`: the device lock on `fd` (with `fd` < 0, on a descriptor of its
    /// own, held until release()) and, with `lockFile`, the lock file. False with the reason
    /// ("... is in use by process N (name)") in `error`; nothing is held then.
    bool acquire(const QString &path, int fd, bool lockFile, QString *error);
    /// Gives the line up (the lock file is removed; the device lock goes with its descriptor).
    void release();

    /// The lock file of the line at `path` by the convention, empty when no lock folder is usable.
    static QString lockFilePath(const QString &path);
    /// "process N (name)" of the live process that holds the line, empty when none is known.
    static QString holder(const QString &path);

private:
    int m_ownFd = -1;
    std::unique_ptr<QLockFile> m_lockFile;
};
