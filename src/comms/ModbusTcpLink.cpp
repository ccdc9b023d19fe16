// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/ModbusTcpLink.h"

#include "comms/ModbusChecksum.h"

#include <cctype>

namespace {
/// Modbus TCP header: transaction id (2), protocol id (2), length (2), unit id (1).
constexpr int kHeader = 7;
/// The length field counts the unit id and the PDU: 2 (unit and function) ... 254.
constexpr int kMinLength = 2;
constexpr int kMaxLength = 254;

quint16 word(const QByteArray &b, int at)
{
    return static_cast<quint16>((static_cast<quint8>(b.at(at)) << 8) | static_cast<quint8>(b.at(at + 1)));
}

void appendWord(QByteArray &b, quint16 w)
{
    b.append(static_cast<char>(w >> 8));
    b.append(static_cast<char>(w & 0xFF));
}
} // namespace

ModbusTcpLink::ModbusTcpLink(const QString &host, quint16 port)
    : TcpLink(host, port)
{
}

QString ModbusTcpLink::name() const
{
    return QStringLiteral("modbus-tcp://") + endpoint();
}

bool ModbusTcpLink::unwrapSerial(const QByteArray &frame, quint8 &unit, QByteArray &pdu, bool &ascii)
{
    ascii = frame.startsWith(':');
    QByteArray adu;
    if (ascii) {
        // ":" + hexadecimal digits (address, PDU, LRC) + CR LF
        if (frame.size() < 9 || !frame.endsWith("\r\n"))
            return false;
        const QByteArray digits = frame.mid(1, frame.size() - 3);
        if (digits.size() % 2)
            return false;
        for (const char c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        }
        adu = QByteArray::fromHex(digits);
        adu.chop(1); // LRC
    } else {
        if (frame.size() < 4)
            return false;
        adu = frame.left(frame.size() - 2); // CRC
    }
    if (adu.size() < 2)
        return false;
    unit = static_cast<quint8>(adu.at(0));
    pdu = adu.mid(1);
    return true;
}

QByteArray ModbusTcpLink::wrapSerial(quint8 unit, const QByteArray &pdu, bool ascii)
{
    QByteArray adu;
    adu.append(static_cast<char>(unit));
    adu += pdu;
    if (ascii) {
        adu.append(static_cast<char>(ModbusChecksum::lrc(adu)));
        return ':' + adu.toHex().toUpper() + "\r\n";
    }
    const quint16 crc = ModbusChecksum::crc16(adu);
    adu.append(static_cast<char>(crc & 0xFF));
    adu.append(static_cast<char>(crc >> 8));
    return adu;
}

QByteArray ModbusTcpLink::outgoing(const QByteArray &block)
{
    quint8 unit = 0;
    QByteArray pdu;
    if (!unwrapSerial(block, unit, pdu, m_ascii) || pdu.size() + 1 > kMaxLength)
        return {};
    ++m_transactionId;
    m_expecting = true;
    QByteArray out;
    out.reserve(kHeader + pdu.size());
    appendWord(out, m_transactionId);
    appendWord(out, 0); // protocol: Modbus
    appendWord(out, static_cast<quint16>(pdu.size() + 1));
    out.append(static_cast<char>(unit));
    out += pdu;
    return out;
}

bool ModbusTcpLink::incoming(QByteArray &received, QByteArray &ready, QString &why)
{
    while (received.size() >= kHeader) {
        const int length = word(received, 4);
        if (length < kMinLength || length > kMaxLength) {
            why = QStringLiteral("a Modbus TCP header with the length %1 (the stream is out of step)").arg(length);
            received.clear();
            return false;
        }
        const int total = 6 + length;
        if (received.size() < total)
            return true; // the rest is on its way
        const quint16 id = word(received, 0);
        const quint16 protocol = word(received, 2);
        if (m_expecting && id == m_transactionId && protocol == 0) {
            m_expecting = false; // one answer per request
            ready += wrapSerial(static_cast<quint8>(received.at(6)), received.mid(kHeader, length - 1), m_ascii);
        }
        received.remove(0, total);
    }
    return true;
}
