// SPDX-License-Identifier: GPL-2.0-or-later
#include "SimProcess.h"

#include <QDeadlineTimer>

QString SimProcess::program()
{
    // The build-time folder macro is a string literal, so it joins the program name at compile
    // time, giving one fixed path for every call.
    return QStringLiteral(PELLORIN_BIN_DIR "/nemorak-sim");
}

SimProcess::~SimProcess()
{
    // Stopping here keeps a started simulator from outliving the test object; stop() returns at
    // once when nothing runs.
    stop();
}

bool SimProcess::start(const QString &workingFolder, const QStringList &arguments, int timeoutMs)
{
    m_process.setWorkingDirectory(workingFolder);
    m_process.setProgram(program());
    m_process.setArguments(arguments);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program(), m_process.errorString());
        return false;
    }
    // One deadline covers the whole handshake, so each read gets only what is left: with 15000 ms
    // and 4000 ms spent on earlier lines, the next readLine waits at most about 11000 ms.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The announcement lines may come in any order before READY, and every line is checked
        // against all the prefixes.
        const QString line = readLine(static_cast<int>(deadline.remainingTime()));
        if (line.startsWith(QStringLiteral("PTY ")))
            m_pty = line.mid(4);
        if (line.startsWith(QStringLiteral("TCP ")) || line.startsWith(QStringLiteral("MODBUS-TCP ")))
            m_tcpPort = static_cast<quint16>(line.section(u' ', 1).toUInt());
        // READY is a success only if a pty path or a nonzero port was announced before it.
        if (line == u"READY")
            return !m_pty.isEmpty() || m_tcpPort != 0;
        // A null string means the deadline passed or the process ended with no complete line; an
        // empty but non-null line just loops on.
        if (line.isNull()) {
            m_error = QStringLiteral("simulator not ready: %1").arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
            return false;
        }
    }
}

QString SimProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired())
            return m_process.canReadLine() ? QString::fromLocal8Bit(m_process.readLine()).trimmed() : QString();
        // The wait is at least 1 ms, and the loop re-checks canReadLine because one ready-read can
        // bring only part of a line.
        m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

QString SimProcess::command(const QString &line, int timeoutMs)
{
    m_process.write((line + u'\n').toLocal8Bit());
    m_process.waitForBytesWritten(timeoutMs);
    // The write and the reply each get the full timeout, so a call can take up to twice timeoutMs.
    return readLine(timeoutMs);
}

void SimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process is asked to end first; kill only follows a 5 s wait, so stop can block for up to
    // 10 s.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
