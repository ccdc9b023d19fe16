// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliFailureReason.h"

#include "comms/ModbusChecksum.h"
#include "comms/TqnModbusPort.h"

// Sent frames are ignored. Each received frame replaces the one before, so after retries only the
// last try's answer is judged.
void CliFailureReason::record(const FrameTrace::Entry &entry)
{
    if (entry.direction != FrameTrace::Direction::Received)
        return;
    m_any = true;
    m_last = entry;
}

// Resets m_any, so describe answers empty until a new frame is received.
void CliFailureReason::clear()
{
    m_any = false;
    m_last = {};
}

// Codes 7, 9 and anything above 11 fall to the default meaning.
QString CliFailureReason::exceptionMeaning(int code)
{
    switch (code) {
    case 1: return QStringLiteral("illegal function");
    case 2: return QStringLiteral("illegal data address: the device has no such register");
    case 3: return QStringLiteral("illegal data value: the device refused the value or count");
    case 4: return QStringLiteral("slave device failure");
    case 5: return QStringLiteral("acknowledge: the device is still working on it");
    case 6: return QStringLiteral("slave device busy");
    case 8: return QStringLiteral("memory parity error");
    case 10: return QStringLiteral("gateway path unavailable");
    case 11: return QStringLiteral("gateway target device failed to respond");
    default: return QStringLiteral("a code the Modbus standard does not define");
    }
}

QString CliFailureReason::judgeAnswer(const QByteArray &raw, bool ascii, int address)
{
    QByteArray bytes;
    if (ascii) {
        // ":" + hexadecimal pairs + LRC + CR LF
        QByteArray text = raw.trimmed();
        // After trimming CR LF, a sound ASCII frame is ":" followed by an even number of
        // hexadecimal characters.
        if (!text.startsWith(':') || (text.size() - 1) % 2 != 0)
            return QStringLiteral("a garbled answer (not an ASCII frame)");
        bytes = QByteArray::fromHex(text.mid(1));
        // fromHex skips characters that are not hexadecimal, so a byte count that does not equal
        // half the characters reveals such characters.
        if (bytes.size() * 2 != text.size() - 1)
            return QStringLiteral("a garbled answer (not an ASCII frame)");
        // Needs at least address, function and LRC.
        if (bytes.size() < 3)
            return QStringLiteral("an answer too short to be a frame");
        // The test expects the LRC taken over the frame together with its own LRC byte to be zero.
        if (ModbusChecksum::lrc(bytes) != 0)
            return QStringLiteral("an answer with a wrong checksum (LRC): noise on the line or wrong line settings");
        // Drops the LRC, leaving at least address and function.
        bytes.chop(1);
    } else {
        // An RTU frame needs at least address, function and the two CRC bytes.
        if (raw.size() < 4)
            return QStringLiteral("an answer too short to be a frame");
        // The Modbus CRC taken over a frame together with its own CRC is zero when the frame is
        // intact.
        if (ModbusChecksum::crc16(raw) != 0)
            return QStringLiteral("an answer with a wrong checksum (CRC): noise on the line or wrong line settings");
        // Drops the CRC. Both branches leave at least two bytes, so reading at(0) and at(1) below
        // stays in range.
        bytes = raw.chopped(2);
    }
    const auto from = static_cast<quint8>(bytes.at(0));
    if (from != address)
        return QStringLiteral("an answer from address %1 instead of %2").arg(from).arg(address);
    const auto function = static_cast<quint8>(bytes.at(1));
    // A set high bit in the function code marks an exception response: function 0x83 with code 2
    // gives "exception 2 from the device (illegal data address: ...)".
    if (function & 0x80) {
        // An exception frame without its code byte reports code 0, which takes the default
        // meaning.
        const int code = bytes.size() > 2 ? static_cast<quint8>(bytes.at(2)) : 0;
        return QStringLiteral("exception %1 from the device (%2)").arg(code).arg(exceptionMeaning(code));
    }
    return {};
}

QString CliFailureReason::describe(const TqnModbusPort &port) const
{
    // An error from the serial layer wins over anything read off the frames.
    if (!port.LastError().isEmpty())
        return port.LastError();
    // Every retry adds one try: the default of 2 retries reads "3 tries".
    const int tries = port.RetryCount() + 1;
    const QString attempts = tries == 1 ? QStringLiteral("1 try") : QStringLiteral("%1 tries").arg(tries);
    // With no received entry traced since the last clear, nothing explains the failure.
    if (!m_any)
        return {};
    // The trace records a time-out as a received entry. Bytes held by that entry mean a partial
    // answer rather than silence.
    if (m_last.note == u"time-out") {
        if (m_last.bytes.isEmpty())
            return QStringLiteral("no answer within %1 ms (time-out, %2)").arg(port.WaitForResponseTime()).arg(attempts);
        return QStringLiteral("only %1 bytes of the answer within %2 ms (time-out, %3)")
            .arg(m_last.bytes.size()).arg(port.WaitForResponseTime()).arg(attempts);
    }
    if (m_last.note.startsWith(QStringLiteral("line error")))
        return QStringLiteral("a %1 (parity or framing) on the answer (%2)").arg(m_last.note, attempts);
    // Judged against the address of the port's current packet, that is, the address the request
    // went to.
    const QString judged = judgeAnswer(m_last.bytes, m_last.ascii, port.Packet()->Address());
    if (!judged.isEmpty())
        return judged;
    // A sound normal answer that still failed the transaction.
    return QStringLiteral("an answer that does not match the request");
}
