// SPDX-License-Identifier: GPL-2.0-or-later
// pellorin-cli: the command table and the shared options. Each command is a function taking
// its arguments and writing to the given streams; it answers the process's exit status.
#pragma once

#include <QStringList>
#include <QTextStream>

class CliApp
{
public:
    CliApp(QTextStream &out, QTextStream &err);
    /// Runs the command line (without the program name). Returns the exit status.
    int run(const QStringList &arguments);

private:
    int usage(int status);
    int layout();

    QTextStream &m_out;
    QTextStream &m_err;
};
