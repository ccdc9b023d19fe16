// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/SignalPipe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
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

volatile std::sig_atomic_t g_caught = 0;
SignalPipe::Again g_again = SignalPipe::Again::DefaultAction;
const char *g_againLine = nullptr;
int g_depth = 0;

void onSignal(int signal)
{
    if (g_caught != 0) {
        // asked again while the first is handled: end now
        if (g_again == SignalPipe::Again::ExitAtOnce) {
#ifndef _WIN32
            if (g_againLine) {
                size_t length = 0;
                while (g_againLine[length] != '\0')
                    ++length;
                [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, g_againLine, length);
            }
            ::_exit(128 + signal);
#else
            std::_Exit(128 + signal);
#endif
        }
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
struct SignalPipe::Saved
{
    void (*previous[std::size(kSignals)])(int);
};

SignalPipe::SignalPipe(Again again, const char *againLine)
{
    if (g_depth++ > 0)
        return;
    g_again = again;
    g_againLine = againLine;
    g_caught = 0;
    m_saved = new Saved;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        m_saved->previous[i] = ::signal(kSignals[i], onSignal);
}

SignalPipe::~SignalPipe()
{
    if (--g_depth > 0 || !m_saved)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::signal(kSignals[i], m_saved->previous[i]);
    delete m_saved;
}

int SignalPipe::readFd() { return -1; }

int SignalPipe::drain() { return 0; }
#else
struct SignalPipe::Saved
{
    struct sigaction previous[std::size(kSignals)];
};

SignalPipe::SignalPipe(Again again, const char *againLine)
{
    if (g_depth++ > 0)
        return;
    if (g_pipe[0] < 0 && ::pipe(g_pipe) == 0) {
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    drain(); // what an earlier object's signal left
    g_again = again;
    g_againLine = againLine;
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

SignalPipe::~SignalPipe()
{
    if (--g_depth > 0 || !m_saved)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &m_saved->previous[i], nullptr);
    delete m_saved;
}

int SignalPipe::readFd() { return g_pipe[0]; }

int SignalPipe::drain()
{
    char buffer[16];
    int last = 0;
    ssize_t n = 0;
    while (g_pipe[0] >= 0 && (n = ::read(g_pipe[0], buffer, sizeof buffer)) > 0)
        last = buffer[n - 1];
    return last;
}
#endif

int SignalPipe::caught() { return g_caught; }

QString SignalPipe::name(int signal)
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
