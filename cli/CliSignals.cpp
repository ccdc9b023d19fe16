// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliSignals.h"

#include "foundation/SignalPipe.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#ifndef _WIN32
#include <poll.h>
#endif

namespace {
constexpr int kPollMs = 20; // without a pipe, sleep() looks at the flag this often
} // namespace

struct CliSignals::Saved
{
    SignalPipe pipe{SignalPipe::Again::DefaultAction};
};

CliSignals::CliSignals()
    : m_saved(new Saved)
{
}

CliSignals::~CliSignals() { delete m_saved; }

int CliSignals::caught() { return SignalPipe::caught(); }

QString CliSignals::name(int signal) { return SignalPipe::name(signal); }

bool CliSignals::sleep(int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (SignalPipe::caught() != 0)
            return true;
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return false;
#ifndef _WIN32
        if (const int fd = SignalPipe::readFd(); fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left)); // EINTR: the flag or the time says what next
            continue;
        }
#endif
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kPollMs)));
    }
}
