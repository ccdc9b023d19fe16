// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/ExitSignals.h"

#include "foundation/SignalPipe.h"

#include <QSocketNotifier>
#include <QTimer>

namespace {
const char kAgainLine[] = "Pellorin XP: a second signal ends the program at once; what the action under way "
                          "changed on the device may not have been put back.\n";
} // namespace

ExitSignals::ExitSignals(QObject *parent)
    : QObject(parent)
    , m_pipe(std::make_unique<SignalPipe>(SignalPipe::Again::ExitAtOnce, kAgainLine))
{
    const auto look = [this] {
        SignalPipe::drain();
        if (const int signal = SignalPipe::caught(); signal != 0 && !m_told) {
            m_told = true;
            emit received(signal);
        }
    };
    if (const int fd = SignalPipe::readFd(); fd >= 0) {
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, look);
    } else {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, look);
        timer->start(100);
    }
}

ExitSignals::~ExitSignals() = default;

QString ExitSignals::name(int signal) { return SignalPipe::name(signal); }
