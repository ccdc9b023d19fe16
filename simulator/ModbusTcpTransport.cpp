// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/ModbusTcpTransport.h"

#include "simulator/SimBus.h"

namespace {
/// Header: transaction id (2), protocol id (2), length (2), unit id (1).
constexpr int kHeader = 7;
/// The length counts unit id and PDU: 2 ... 254.
constexpr int kMinLength = 2;
constexpr int kMaxLength = 254;
/// Bytes of the transaction and protocol ids, where the corrupt fault strikes.
constexpr int kIdBytes = 4;

quint16 word(const QByteArray &b, int at)
{
    return static_cast<quint16>((static_cast<quint8>(b.at(at)) << 8) | static_cast<quint8>(b.at(at + 1)));
}
} // namespace

QList<TimedBytes> ModbusTcpTransport::answer(const QByteArray &bytes)
{
    QList<TimedBytes> out;
    m_stream += bytes;
    while (m_stream.size() >= kHeader) {
        const int length = word(m_stream, 4);
        if (length < kMinLength || length > kMaxLength) {
            dropClient(); // out of step: nothing after this can be read
            m_stream.clear();
            return {};
        }
        if (m_stream.size() < 6 + length)
            break;
        const QByteArray header = m_stream.left(4);
        const quint16 protocol = word(m_stream, 2);
        const QByteArray adu = m_stream.mid(6, length);
        m_stream.remove(0, 6 + length);
        if (protocol != 0)
            continue;
        const std::optional<SimBus::Answer> a = bus().answerRequest(adu);
        if (!a)
            continue;
        QByteArray framed = header;
        framed.append(static_cast<char>(a->adu.size() >> 8));
        framed.append(static_cast<char>(a->adu.size() & 0xFF));
        framed += a->adu;
        if (a->corrupt)
            framed = bus().flipBit(framed, 0, kIdBytes);
        const qint64 after = out.isEmpty() ? 0 : out.last().dueUs;
        out.append(TimedBytes{std::max(after, a->delayUs), framed});
    }
    return out;
}
