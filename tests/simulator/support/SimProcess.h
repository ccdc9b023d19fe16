// SPDX-License-Identifier: GPL-2.0-or-later
// A nemorak-sim process for tests: started with a working folder (an installation's Bin) and
// arguments, ready once it has printed where its line is ("PTY <path>", "TCP <port>",
// "MODBUS-TCP <port>") and "READY", driven through its control commands, and killed by its own
// process id when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class SimProcess
{
public:
    /// The built simulator program.
    static QString program();

    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    /// Starts the program and waits (at most `timeoutMs`) until it is ready. False with the
    /// reason (its error output included) in error().
    bool start(const QString &workingFolder, const QStringList &arguments, int timeoutMs = 15000);
    /// The pseudo-terminal the simulator created.
    QString ptyPath() const { return m_pty; }
    /// The TCP port it listens on (--tcp, --modbus-tcp); 0 otherwise.
    quint16 tcpPort() const { return m_tcpPort; }
    /// Runs one control command and answers its reply line (empty after `timeoutMs`).
    QString command(const QString &line, int timeoutMs = 5000);
    /// Ends the process (terminate, then kill after a bounded wait).
    void stop();
    QString error() const { return m_error; }

private:
    QString readLine(int timeoutMs);

    QProcess m_process;
    QString m_pty;
    quint16 m_tcpPort = 0;
    QString m_error;
};
