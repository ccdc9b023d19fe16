// SPDX-License-Identifier: GPL-2.0-or-later
// How the configurator hears that it is asked to end from outside: Ctrl+C in its terminal
// (SIGINT), a closed session or terminal (SIGHUP), `kill` or a session manager (SIGTERM).
// While an ExitSignals object lives, the handlers of the three signals (SignalPipe's) do nothing
// but write() the signal's number into a pipe of the process's own; a QSocketNotifier reads it
// in the GUI thread and emits received() there, where the main window ends the way a user's
// close does. (Without a pipe, on Windows, a timer looks at the flag instead.)
//
// A second signal after the first has been received ends the process at once from the handler
// (a fixed line on standard error, then _exit with 128 + its number): the way out when a
// restore hangs on a dead line. Nothing is then put back that was not already.
#pragma once

#include <QObject>

#include <memory>

class SignalPipe;

class ExitSignals : public QObject
{
    Q_OBJECT
public:
    /// Installs the handlers; the handlers that were there before come back with the object's end.
    explicit ExitSignals(QObject *parent = nullptr);
    ~ExitSignals() override;

    /// "SIGINT", "SIGTERM", "SIGHUP" (or "signal N").
    static QString name(int signal);

signals:
    /// A signal arrived (in the GUI thread); later ones end the process from the handler.
    void received(int signal);

private:
    std::unique_ptr<SignalPipe> m_pipe;
    bool m_told = false;
};
