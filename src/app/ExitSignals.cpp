// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
#ifdef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int g_pipe[2] = {-1, -1};
#endif
volatile std::sig_atomic_t g_received = 0;

#ifndef _WIN32
void onSignal(int signal)
{
    if (g_received != 0) {
        static const char line[] = "Pellorin XP: a second signal ends the program at once; what the action under way "
                                   "changed on the device may not have been put back.\n";
        [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, line, sizeof line - 1);
        ::_exit(128 + signal);
    }
    g_received = signal;
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
#endif
} // namespace

#ifdef _WIN32
struct ExitSignals::Saved
{
};

ExitSignals::ExitSignals(QObject *parent)
    : QObject(parent)
{
}

ExitSignals::~ExitSignals() = default;

void ExitSignals::readPipe() {}
#else
struct ExitSignals::Saved
{
    struct sigaction previous[std::size(kSignals)];
};

ExitSignals::ExitSignals(QObject *parent)
    : QObject(parent)
{
    if (g_pipe[0] < 0 && ::pipe(g_pipe) == 0) {
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (g_pipe[0] < 0)
        return; // no pipe: the signals keep their default action
    char buffer[16];
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    g_received = 0;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::readPipe);
    m_saved = new Saved;
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s); // one handler at a time
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &m_saved->previous[i]);
}

ExitSignals::~ExitSignals()
{
    if (m_saved) {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_saved->previous[i], nullptr);
        delete m_saved;
    }
    g_received = 0;
}

void ExitSignals::readPipe()
{
    char buffer[16];
    int signal = 0;
    ssize_t n = 0;
    while ((n = ::read(g_pipe[0], buffer, sizeof buffer)) > 0)
        signal = buffer[n - 1];
    if (signal != 0)
        emit received(signal);
}
#endif

QString ExitSignals::name(int signal)
{
    switch (signal) {
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGTERM: return QStringLiteral("SIGTERM");
#ifdef SIGHUP
    case SIGHUP: return QStringLiteral("SIGHUP");
#endif
    default: return QStringLiteral("signal %1").arg(signal);
    }
}
