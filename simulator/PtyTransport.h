// SPDX-License-Identifier: GPL-2.0-or-later
// A pseudo-terminal the simulator creates: the master programs (the configurator, the CLI,
// libmodbus) open its slave path like a serial port. The simulator keeps the slave end open
// itself, in raw mode, so the line exists and does not echo before a master opens it, and
// survives a master closing it. An optional symbolic link gives the line a stable name.
//
// A real serial line forgets its exclusive mode (TIOCEXCL) when its last user closes it. Here
// the simulator's own hold on the slave end would keep the mode for ever once a master ended
// without clearing it (killed, crashed), and every later open would fail with "Device or
// resource busy". So the transport watches the slave path for closes (inotify, on Linux) and,
// after each, clears the mode when no other process holds the line any more (/proc), however
// its last master ended.
//
// Unplugged, the pseudo-terminal is closed (a master that has it open sees the line hang up)
// and the link removed; plugged back, a new one is created and the link points to it again.
#pragma once

#include "simulator/SimTransport.h"

#include <QSocketNotifier>

#include <memory>

class PtyTransport : public SimTransport
{
    Q_OBJECT
public:
    explicit PtyTransport(SimBus &bus, QObject *parent = nullptr);
    ~PtyTransport() override;

    /// Creates the pseudo-terminal; with a non-empty `linkPath`, also a symbolic link there to
    /// the slave path (an existing link is replaced; any other file there is an error). False
    /// with errorString() set on failure.
    bool open(const QString &linkPath = {});
    QString path() const override { return m_slavePath; }
    QString linkPath() const { return m_linkPath; }
    bool plugged() const override { return m_master >= 0; }

protected:
    bool sendNow(const QByteArray &bytes) override;
    bool removeLine(QString &error) override;
    bool restoreLine(QString &error) override;

private:
    void readMaster();
    void closeAll();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
    /// The link path asked for at open(), kept while unplugged.
    QString m_requestedLink;
    std::unique_ptr<QSocketNotifier> m_notifier;
    /// Closes of the slave path by others (an inotify descriptor, -1 without one).
    void readOpensAndCloses();
    /// Whether a process other than this one has the slave path open.
    bool othersHoldLine() const;
    int m_watch = -1;
    std::unique_ptr<QSocketNotifier> m_watchNotifier;
};
