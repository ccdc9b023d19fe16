// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliSignals.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <iterator>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {
#ifdef _WIN32
// Windows has no SIGHUP and no self-pipe: the flag alone, and sleep() looks at it every few ms.
constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kWindowsPollMs = 20;
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

volatile std::sig_atomic_t g_caught = 0;
#ifndef _WIN32
int g_pipe[2] = {-1, -1};
#endif
int g_depth = 0; // nested objects share the first one's handlers

void onSignal(int signal)
{
    if (g_caught != 0) {
        // asked again while the first is handled: end now, as without a handler
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    g_caught = signal;
#ifdef _WIN32
    ::signal(signal, onSignal); // handlers are reset before they run
#else
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
#endif
}
} // namespace

#ifdef _WIN32
struct CliSignals::Saved
{
    void (*previous[std::size(kSignals)])(int);
};

CliSignals::CliSignals()
{
    if (g_depth++ > 0)
        return;
    g_caught = 0;
    m_saved = new Saved;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        m_saved->previous[i] = ::signal(kSignals[i], onSignal);
}

CliSignals::~CliSignals()
{
    if (--g_depth > 0 || !m_saved)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::signal(kSignals[i], m_saved->previous[i]);
    delete m_saved;
}
#else
struct CliSignals::Saved
{
    struct sigaction previous[std::size(kSignals)];
};

CliSignals::CliSignals()
{
    if (g_depth++ > 0)
        return;
    if (g_pipe[0] < 0 && ::pipe(g_pipe) == 0) {
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    // drain what an earlier object's signal left
    char buffer[16];
    while (g_pipe[0] >= 0 && ::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    g_caught = 0;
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

CliSignals::~CliSignals()
{
    if (--g_depth > 0 || !m_saved)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &m_saved->previous[i], nullptr);
    delete m_saved;
}
#endif

int CliSignals::caught() { return g_caught; }

QString CliSignals::name(int signal)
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

bool CliSignals::sleep(int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (g_caught != 0)
            return true;
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return false;
#ifdef _WIN32
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kWindowsPollMs)));
#else
        if (g_pipe[0] < 0) {
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 20)));
            continue;
        }
        pollfd p{g_pipe[0], POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left)); // EINTR: the flag or the time says what next
#endif
    }
}
