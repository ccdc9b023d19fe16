// SPDX-License-Identifier: GPL-2.0-or-later
// The built pellorin-cli as a running process, for tests that act while it works: wait until
// its error stream (or output) shows a text, send it a real signal by its process id, then
// collect its exit status and both outputs. The process is killed by its id when the object
// goes and it is still running.
#pragma once

#include "CliProcess.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <signal.h>

class RunningCli
{
public:
    ~RunningCli()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString &workingFolder, const QStringList &args)
    {
        m_process.setWorkingDirectory(workingFolder);
        m_process.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), args);
        return m_process.waitForStarted(10000);
    }

    /// Waits (at most `timeoutMs`) until standard error, or standard output when `onOutput`,
    /// holds `text`. False when it did not come (or the process ended first).
    bool waitFor(const QString &text, int timeoutMs = 30000, bool onOutput = false)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            take();
            if ((onOutput ? m_out : m_err).contains(text))
                return true;
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
        }
    }

    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

    /// Waits for the end; the exit status (-1 when the process was killed by a signal).
    CliRun finish(int timeoutMs = 60000)
    {
        CliRun r;
        if (!m_process.waitForFinished(timeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            take();
            r.out = m_out;
            r.err = m_err + QStringLiteral("\n(pellorin-cli did not finish)");
            return r;
        }
        take();
        r.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        r.out = m_out;
        r.err = m_err;
        return r;
    }

    QString errorText() { take(); return m_err; }

private:
    void take()
    {
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        m_err += QString::fromUtf8(m_process.readAllStandardError());
    }

    QProcess m_process;
    QString m_out;
    QString m_err;
};
