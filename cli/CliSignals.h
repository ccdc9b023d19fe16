// SPDX-License-Identifier: GPL-2.0-or-later
// How a device command of pellorin-cli hears that it is asked to end: Ctrl+C (SIGINT), a
// closed terminal (SIGHUP) or a service manager, `timeout` or `kill` (SIGTERM) all end up the
// same way. While a CliSignals object lives (a device session holds one), the three signals
// only set a flag and write one byte into a pipe of the process's own ("self-pipe"); the
// command notices the flag between its steps, stops, restores what it changed on the device,
// says so and ends with 128 + the signal's number. Waits between steps (the watch interval of
// a test, the monitor's interval) sleep on the pipe, so a signal cuts them short.
//
// A second signal while the first is being handled ends the process at once, the system's
// way (nothing restored): the way out when a restore itself hangs on a dead line. The handlers
// themselves are SignalPipe's.
#pragma once

#include <QString>

class CliSignals
{
public:
    /// Installs the handlers (SIGINT, SIGTERM, SIGHUP) and clears any earlier signal.
    CliSignals();
    /// Puts back the handlers that were there before; caught() keeps its answer.
    ~CliSignals();
    CliSignals(const CliSignals &) = delete;
    CliSignals &operator=(const CliSignals &) = delete;

    /// The signal received since the handlers were installed, or 0.
    static int caught();
    /// "SIGINT", "SIGTERM", "SIGHUP" (or "signal N").
    static QString name(int signal);
    /// The exit status for a command ended by `signal`: 128 + its number (130, 143, 129).
    static int exitStatus(int signal) { return 128 + signal; }
    /// Sleeps `ms` milliseconds or until a signal arrives; true when one did (or had already).
    static bool sleep(int ms);

private:
    struct Saved;
    Saved *m_saved = nullptr;
};
