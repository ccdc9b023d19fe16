// SPDX-License-Identifier: GPL-2.0-or-later
// The signals a program is asked to end with from outside - Ctrl+C (SIGINT), a closed terminal
// or session (SIGHUP), `kill`, `timeout` or a service manager (SIGTERM) - caught the
// async-signal-safe way. While a SignalPipe lives, the handlers of the three signals do nothing
// but note the signal in a flag and write() its number into a pipe of the process's own
// ("self-pipe"); the program reads the flag between its steps or watches the pipe (a poll, a
// socket notifier). Nested objects share the first one's handlers.
//
// A second signal while the first is handled ends the process at once from the handler, as
// `again` says: the system's default action, or a fixed line on standard error and _exit with
// 128 + the signal's number. It is the way out when a restore hangs on a dead line.
//
// Windows has no SIGHUP and no self-pipe: there the flag alone is set (readFd() is -1).
#pragma once

#include <QString>

class SignalPipe
{
public:
    enum class Again { DefaultAction, ExitAtOnce };

    /// Installs the handlers and clears any earlier signal. `againLine` (static text, may be
    /// null) is written to standard error before an ExitAtOnce.
    explicit SignalPipe(Again again, const char *againLine = nullptr);
    /// Puts back the handlers that were there before.
    ~SignalPipe();
    SignalPipe(const SignalPipe &) = delete;
    SignalPipe &operator=(const SignalPipe &) = delete;

    /// The signal received since the handlers were installed, or 0.
    static int caught();
    /// The pipe's end to watch for a signal; -1 when there is none.
    static int readFd();
    /// Empties the pipe; the last signal number read, or 0.
    static int drain();
    /// "SIGINT", "SIGTERM", "SIGHUP" (or "signal N").
    static QString name(int signal);

private:
    struct Saved;
    Saved *m_saved = nullptr;
};
