// SPDX-License-Identifier: GPL-2.0-or-later
// The built pellorin-cli run as a process in a given working folder, with optional standard
// input; its exit status and both outputs.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QString &workingFolder, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), args);
    CliRun r;
    if (!p.waitForStarted(10000)) {
        r.err = QStringLiteral("pellorin-cli did not start: ") + p.errorString();
        return r;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("pellorin-cli did not finish: ") + p.errorString();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
