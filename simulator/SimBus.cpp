// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimBus.h"

namespace {
// Bits of one character on the wire: start, 8 data, parity or second stop, stop.
constexpr int kBitsPerChar = 11;
// Shortest silence that ends an unfinished frame, in ms (see idleTimeoutMs()).
constexpr int kMinIdleMs = 20;
} // namespace

SimBus::SimBus(SimFraming framing, quint32 seed)
    : m_framer(framing)
    , m_random(seed)
{
    m_clock.start();
}

bool SimBus::addDevice(std::unique_ptr<SimDevice> device)
{
    if (!device || device->address() == 0 || this->device(device->address()))
        return false;
    device->advanceTo(m_clock.elapsed());
    m_devices.push_back(std::move(device));
    return true;
}

const QList<SimDevice *> SimBus::devices() const
{
    QList<SimDevice *> out;
    for (const auto &d : m_devices)
        out.append(d.get());
    return out;
}

SimDevice *SimBus::device(quint8 address) const
{
    for (const auto &d : m_devices) {
        if (d->address() == address)
            return d.get();
    }
    return nullptr;
}

void SimBus::setPacing(bool on, qint32 baud)
{
    m_pacing = on;
    if (baud > 0)
        m_baud = baud;
}

qint64 SimBus::charTimeUs() const
{
    return (kBitsPerChar * 1000000LL + m_baud - 1) / m_baud;
}

int SimBus::idleTimeoutMs() const
{
    return std::max<int>(kMinIdleMs, static_cast<int>((charTimeUs() * 7 / 2 + 999) / 1000));
}

SimBus::Counters SimBus::counters() const
{
    Counters c = m_counters;
    c.rejected = m_framer.rejected();
    return c;
}

void SimBus::advance()
{
    const qint64 now = m_clock.elapsed();
    for (const auto &d : m_devices)
        d->advanceTo(now);
}

QByteArray SimBus::flipBit(const QByteArray &bytes, qsizetype from, qsizetype count)
{
    QByteArray out = bytes;
    if (from < 0 || count <= 0 || from + count > out.size())
        return out;
    const auto at = from + static_cast<qsizetype>(m_random.bounded(static_cast<quint32>(count)));
    out[at] = static_cast<char>(out[at] ^ (1 << m_random.bounded(8)));
    return out;
}

QByteArray SimBus::corrupt(const QByteArray &framed)
{
    QByteArray out = framed;
    if (framed.size() < 2)
        return out;
    if (m_framer.framing() == SimFraming::Rtu) {
        // Any single changed bit breaks the CRC-16.
        return flipBit(framed, 0, framed.size());
    }
    // Change one hexadecimal digit (between ":" and CR LF) to another: the LRC then fails.
    const int digits = static_cast<int>(out.size()) - 3;
    const int at = 1 + static_cast<int>(m_random.bounded(static_cast<quint32>(std::max(1, digits))));
    const char c = out[at];
    out[at] = c == '0' ? '1' : '0';
    return out;
}

std::optional<SimBus::Answer> SimBus::answerRequest(const QByteArray &frame)
{
    advance();
    if (m_trace)
        m_trace(false, frame);
    ++m_counters.requests;
    if (frame.size() < 2)
        return std::nullopt;
    const auto address = static_cast<quint8>(frame[0]);
    const QByteArray pdu = frame.mid(1);
    if (address == 0) {
        // Broadcast: every device acts on a write, nobody answers.
        if (static_cast<quint8>(pdu[0]) == 16) {
            for (const auto &d : m_devices) {
                d->handle(pdu);
                d->takeLostAnswer(); // nobody answers a broadcast anyway
            }
        }
        return std::nullopt;
    }
    SimDevice *d = device(address);
    if (!d)
        return std::nullopt;
    bool muted = false;
    if (!m_faults.muted.isEmpty() && pdu.size() >= 5) {
        const quint16 first = static_cast<quint16>((quint8(pdu[1]) << 8) | quint8(pdu[2]));
        const quint16 count = static_cast<quint16>((quint8(pdu[3]) << 8) | quint8(pdu[4]));
        const int last = first + std::max<int>(count, 1) - 1;
        for (const auto &[low, high] : std::as_const(m_faults.muted))
            muted = muted || (first <= high && last >= low);
    }
    if (muted || m_faults.silent || (m_faults.drop > 0 && m_random.generateDouble() < m_faults.drop)) {
        ++m_counters.dropped;
        return std::nullopt;
    }
    Answer a;
    a.adu.append(static_cast<char>(address));
    a.adu += d->handle(pdu);
    if (d->takeLostAnswer()) {
        ++m_counters.dropped;
        return std::nullopt;
    }
    if (m_trace)
        m_trace(true, a.adu);
    if (m_faults.loseWriteAnswers > 0 && static_cast<quint8>(pdu[0]) == 16) {
        // done, but the answer never reaches the master
        --m_faults.loseWriteAnswers;
        ++m_counters.dropped;
        return std::nullopt;
    }
    a.corrupt = m_faults.corrupt > 0 && m_random.generateDouble() < m_faults.corrupt;
    if (a.corrupt)
        ++m_counters.corrupted;
    ++m_counters.answered;
    a.delayUs = qint64(m_faults.delayMs) * 1000;
    return a;
}

QList<TimedBytes> SimBus::receive(const QByteArray &bytes)
{
    QList<TimedBytes> out;
    const QList<QByteArray> frames = m_framer.feed(bytes);
    if (frames.isEmpty())
        return out;
    qint64 lineFreeUs = 0; // when the previous answer of this batch has left the line
    for (const QByteArray &frame : frames) {
        const std::optional<Answer> answer = answerRequest(frame);
        if (!answer)
            continue;
        QByteArray framed = m_framer.encode(answer->adu);
        if (answer->corrupt)
            framed = corrupt(framed);
        qint64 due = std::max<qint64>(lineFreeUs, answer->delayUs);
        if (m_pacing) {
            // The request took its own wire time; the answer follows after the 3.5 char gap.
            const qint64 c = charTimeUs();
            const qint64 requestLength = m_framer.framing() == SimFraming::Rtu ? frame.size() + 2 : frame.size() * 2 + 5;
            due += requestLength * c + c * 7 / 2;
            for (char b : std::as_const(framed)) {
                due += c;
                out.append(TimedBytes{due, QByteArray(1, b)});
            }
        } else {
            out.append(TimedBytes{due, framed});
        }
        lineFreeUs = due;
    }
    return out;
}
