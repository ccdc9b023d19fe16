// SPDX-License-Identifier: GPL-2.0-or-later
#include "PtyResponder.h"

#include "PseudoTerminal.h"

#include "comms/ModbusChecksum.h"

#include <bit>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {
/// How long one wait for a request lasts before the thread looks at its stop flag, in ms.
constexpr int kPollMs = 20;
/// Length of a function-3 request in RTU.
constexpr int kRequestLength = 8;

void pause(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

PtyResponder::PtyResponder(PseudoTerminal &pty)
    : m_pty(pty)
    , m_fd(pty.masterFd())
    , m_thread([this] { run(); })
{
}

PtyResponder::~PtyResponder()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void PtyResponder::script(const QList<Reply> &replies)
{
    std::lock_guard lock(m_mutex);
    m_script = replies;
}

QByteArray PtyResponder::readAnswer(const QList<quint16> &words, quint8 address)
{
    QByteArray frame;
    frame.append(static_cast<char>(address));
    frame.append(char(3));
    frame.append(static_cast<char>(words.size() * 2));
    for (const quint16 w : words) {
        frame.append(static_cast<char>(w >> 8));
        frame.append(static_cast<char>(w & 0xFF));
    }
    const quint16 crc = ModbusChecksum::crc16(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

QByteArray PtyResponder::floatAnswer(float value, quint8 address)
{
    const auto bits = std::bit_cast<quint32>(value);
    return readAnswer({static_cast<quint16>(bits >> 16), static_cast<quint16>(bits & 0xFFFF)}, address);
}

void PtyResponder::run()
{
    QByteArray pending;
    while (!m_stop && m_fd >= 0) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        pending.append(buffer, static_cast<qsizetype>(n));
        while (pending.size() >= kRequestLength && m_fd >= 0) {
            pending.remove(0, kRequestLength);
            ++m_requests;
            Reply reply;
            {
                std::lock_guard lock(m_mutex);
                if (m_script.isEmpty())
                    continue;
                reply = m_script.takeFirst();
            }
            answer(reply);
        }
    }
}

void PtyResponder::answer(const Reply &reply)
{
    pause(reply.delayMs);
    const int end = reply.hangUpAfter >= 0 ? std::min<int>(reply.hangUpAfter, reply.bytes.size()) : reply.bytes.size();
    const int step = reply.chunk > 0 ? reply.chunk : std::max(1, end);
    for (int at = 0; at < end; at += step) {
        if (at > 0)
            pause(reply.chunkGapMs);
        const int count = std::min(step, end - at);
        [[maybe_unused]] const ssize_t n = ::write(m_fd, reply.bytes.constData() + at, static_cast<size_t>(count));
    }
    if (reply.hangUpAfter >= 0) {
        m_pty.hangUp();
        m_fd = -1;
    }
    ++m_replied;
}
