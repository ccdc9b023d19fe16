// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/TqnModbusPacket.h"

#include "comms/ModbusChecksum.h"
#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr quint8 kReadHolding = 3;
constexpr quint8 kWriteMultiple = 16;
/// A byte count is one byte, so a frame carries at most 127 registers of data.
constexpr int kMaxRegistersPerFrame = 127;

// Operations-log keys of malformed frames (free texts: the key is the text).
const char *const kTooShort = "Modbus response too short";
const char *const kShorterThanCount = "Modbus response shorter than its byte count";
const char *const kTextTooLong = "Modbus text response longer than its register";
const char *const kEchoMismatch = "Modbus write response does not echo its request";

void logEntry(const QString &key)
{
    if (NotificationLog)
        NotificationLog->AddEntry(key);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // lower-case and any other character are not digits of a frame
}

const char kHex[] = "0123456789ABCDEF";
} // namespace

// --- TqnModbusValue ------------------------------------------------------------------------

TqnModbusValue TqnModbusValue::fromInteger(qint32 value)
{
    return {Signed16, static_cast<quint32>(value)};
}

TqnModbusValue TqnModbusValue::fromWord(quint16 value) { return {Unsigned16, value}; }

TqnModbusValue TqnModbusValue::fromFloat(float value)
{
    return {Float32, std::bit_cast<quint32>(value)};
}

float TqnModbusValue::toFloat() const { return std::bit_cast<float>(bits); }

QString TqnModbusValue::toText() const
{
    switch (kind) {
    case Signed16:
        return QString::number(toInteger());
    case Unsigned16:
        return QString::number(toWord());
    case Float32:
        break;
    }
    return QString::number(static_cast<double>(toFloat()), 'g', 7);
}

// --- TqnModbusPacket -----------------------------------------------------------------------

TqnModbusPacket::TqnModbusPacket() = default;

bool TqnModbusPacket::isIdentityRegister(quint16 reg)
{
    return reg == 600 || reg == 616 || reg == 704 || reg == 1250 || reg == 1266 || reg == 1354;
}

std::optional<QString> TqnModbusPacket::dataTypeOf(quint16 reg) const
{
    if (!m_typeSource)
        return std::nullopt;
    return m_typeSource(reg);
}

void TqnModbusPacket::setAddress(int address)
{
    // Only the low byte of the argument counts and the result is capped: 300 keeps 300 & 0xFF =
    // 44, while 250 becomes 247.
    const auto low = static_cast<quint8>(address & 0xFF);
    m_address = low > kMaxAddress ? kMaxAddress : low;
}

void TqnModbusPacket::setPacketSize(int size)
{
    // Negative sizes become 0 and sizes past the buffer become 512, so frame() and the decoders
    // never read beyond m_buffer.
    m_packetSize = static_cast<quint16>(std::clamp(size, 0, kBufferSize));
}

QByteArray TqnModbusPacket::frame() const { return QByteArray(m_buffer.data(), m_packetSize); }

bool TqnModbusPacket::PutBytes(int position, int count, const char *bytes)
{
    if (position < 0 || count < 0 || position + count > kBufferSize)
        return false;
    if (count > 0)
        std::memcpy(m_buffer.data() + position, bytes, static_cast<size_t>(count));
    return true;
}

// Build-time refusals only record the reason for errorString() and log nothing; fail() below is
// the opposite, logging a key without touching m_error.
bool TqnModbusPacket::refuse(const QString &reason)
{
    m_error = reason;
    return false;
}

bool TqnModbusPacket::fail(const QString &key)
{
    logEntry(key);
    return false;
}

// Registers go on the wire big-endian: 0x1234 is written as 0x12 then 0x34, and pos moves past
// both bytes.
void TqnModbusPacket::putWord(int &pos, quint16 word)
{
    m_buffer[static_cast<size_t>(pos++)] = static_cast<char>(word >> 8);
    m_buffer[static_cast<size_t>(pos++)] = static_cast<char>(word & 0xFF);
}

// A 32-bit value takes two registers, high word first, so 0x11223344 is written as 11 22 33 44.
void TqnModbusPacket::putLong(int &pos, quint32 value)
{
    putWord(pos, static_cast<quint16>(value >> 16));
    putWord(pos, static_cast<quint16>(value & 0xFFFF));
}

bool TqnModbusPacket::BuildRequest()
{
    // The flag and error are cleared first so neither survives from an earlier build on this
    // reused codec.
    m_identityRegister = false;
    m_error.clear();
    if (m_functionCode != kReadHolding && m_functionCode != kWriteMultiple)
        return refuse(QStringLiteral("Modbus function %1 is not supported").arg(m_functionCode));

    const QString notListed =
        QStringLiteral("Register %1 is not in the device definition").arg(m_startingRegister);
    if (m_numberOfRegisters == 0) {
        QString typeCode;
        if (isIdentityRegister(m_startingRegister)) {
            typeCode = QStringLiteral("S16");
            m_identityRegister = true;
        } else {
            const std::optional<QString> code = dataTypeOf(m_startingRegister);
            if (!code)
                return refuse(notListed);
            typeCode = code->mid(2);
        }
        bool ok = false;
        // For the identity code "S16", characters 1–2 read 16, giving 8 registers. A definition
        // code is read the same way after its first two characters are dropped. A size that does
        // not parse, or is 0 or 1, leaves the count at 0 and is refused.
        const int size = typeCode.mid(1, 2).toInt(&ok);
        m_numberOfRegisters = static_cast<quint16>(ok && size > 0 ? size / 2 : 0);
        if (m_numberOfRegisters == 0)
            return refuse(QStringLiteral("Register %1 has no size in its data type code")
                              .arg(m_startingRegister));
    } else if (m_functionCode == kReadHolding && !dataTypeOf(m_startingRegister)) {
        // the response is decoded by the register's type: without it nothing could be decoded
        return refuse(notListed);
    }

    const int count = m_numberOfRegisters;
    const bool ascii = m_frameKind == fkASCII;
    const QString tooBig = QStringLiteral("Request for %1 registers does not fit in one frame").arg(count);
    // A byte count is one byte, so 127 registers (254 bytes) is the most one frame can carry.
    if (count > kMaxRegistersPerFrame)
        return refuse(tooBig);

    int pos = 0;
    m_buffer[static_cast<size_t>(pos++)] = static_cast<char>(m_address);
    m_buffer[static_cast<size_t>(pos++)] = static_cast<char>(m_functionCode);
    putWord(pos, m_startingRegister);
    putWord(pos, static_cast<quint16>(count));

    if (m_functionCode == kReadHolding) {
        // A read response is address, function, byte count, 2·count data bytes and a 2-byte CRC,
        // so 2·count+5 bytes. In ASCII each of the 2·count+4 bytes (LRC included) becomes two
        // characters, plus ':' and CR LF, giving 4·count+11. For 127 registers that is 519, which
        // is more than the 512-byte buffer.
        const int response = ascii ? 4 * count + 11 : 2 * count + 5;
        if (response > kBufferSize)
            return refuse(tooBig);
    } else {
        // A write request is 7 header bytes plus 2·count data bytes plus CRC, so 2·count+9 bytes,
        // or 1+2·(2·count+8)+2 = 4·count+19 characters in ASCII.
        const int request = ascii ? 4 * count + 19 : 2 * count + 9;
        if (request > kBufferSize)
            return refuse(tooBig);
        m_buffer[static_cast<size_t>(pos++)] = static_cast<char>(2 * count);
        if (m_arrayWrite) {
            // Each pair of registers takes one 32-bit value: 6 registers need at least 3 values,
            // and any further values are ignored.
            const int floats = count / 2;
            if (count % 2 != 0 || m_values.size() < floats)
                return refuse(QStringLiteral("Array write of %1 registers holds %2 values")
                                  .arg(count)
                                  .arg(m_values.size()));
            for (int i = 0; i < floats; ++i)
                putLong(pos, m_values.at(i).bits);
        } else if (!m_values.isEmpty()) {
            // a number: one register, or the 4 bytes of a float or 32-bit integer
            const TqnModbusValue &v = m_values.first();
            if (count == 1)
                putWord(pos, v.toWord());
            else if (count == 2)
                putLong(pos, v.kind == TqnModbusValue::Signed16 ? static_cast<quint32>(v.toInteger())
                                                                : v.bits);
            else
                return refuse(QStringLiteral("A single value cannot fill %1 registers").arg(count));
        } else {
            // a text, whatever its size (also a text of one or two registers)
            if (m_stringValues.isEmpty())
                return refuse(QStringLiteral("No value to write to register %1").arg(m_startingRegister));
            // as a read of a number register yields no text, a number register takes none
            if (!m_identityRegister) {
                const std::optional<QString> code = dataTypeOf(m_startingRegister);
                const QChar letter = code && code->size() > 2 ? code->at(2) : QChar();
                if (letter == u'I' || letter == u'W' || letter == u'P' || letter == u'F')
                    return refuse(QStringLiteral("Register %1 holds a number, not a text")
                                      .arg(m_startingRegister));
            }
            // The text is cut or space-padded to exactly two characters per register, and stored
            // back so logException reports what was actually sent. With 8 registers, "ABC" becomes
            // "ABC" followed by 13 spaces. If the encoding yields fewer bytes than characters, the
            // loop fills the rest with spaces.
            const int chars = 2 * count;
            QString text = m_stringValues.first().left(chars);
            text = text.leftJustified(chars, u' ');
            m_stringValues[0] = text;
            const QByteArray bytes = TextFile::encode(text);
            for (int i = 0; i < chars; ++i)
                m_buffer[static_cast<size_t>(pos++)] = i < bytes.size() ? bytes[i] : ' ';
        }
    }
    // m_frameLength is the binary frame without check bytes; both CRC and LRC are computed over
    // exactly these bytes.
    m_frameLength = pos;

    if (!ascii) {
        m_crc = ModbusChecksum::crc16(m_buffer.data(), m_frameLength);
        // The RTU CRC is appended low byte first.
        m_buffer[static_cast<size_t>(pos++)] = static_cast<char>(m_crc & 0xFF);
        m_buffer[static_cast<size_t>(pos++)] = static_cast<char>(m_crc >> 8);
        m_packetSize = static_cast<quint16>(pos);
        // A write response echoes address, function, register and count (6 bytes) plus CRC, so it
        // is always 8 bytes.
        m_expectedResponseSize = static_cast<quint16>(m_functionCode == kReadHolding ? 2 * count + 5 : 8);
        return true;
    }

    // The ASCII frame is built in a separate array and then copied over the binary bytes. Its
    // 2·m_frameLength+5 characters fit because the size checks above have already passed; a
    // one-register write has a 9-byte frame and becomes 23 characters.
    m_lrc = ModbusChecksum::lrc(m_buffer.data(), m_frameLength);
    QByteArray text;
    text.reserve(2 * m_frameLength + 5);
    text += ':';
    for (int i = 0; i < m_frameLength; ++i) {
        const auto b = static_cast<quint8>(m_buffer[static_cast<size_t>(i)]);
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    text += kHex[m_lrc >> 4];
    text += kHex[m_lrc & 0x0F];
    text += "\r\n";
    std::memcpy(m_buffer.data(), text.constData(), static_cast<size_t>(text.size()));
    m_packetSize = static_cast<quint16>(text.size());
    // A write response in ASCII is ':' + 14 digits for its 7 bytes (LRC included) + CR LF = 17
    // characters.
    m_expectedResponseSize = static_cast<quint16>(m_functionCode == kReadHolding ? 4 * count + 11 : 17);
    return true;
}

bool TqnModbusPacket::decodeAscii()
{
    // ":" + hexadecimal digit pairs + CR LF. The two characters at the end are skipped.
    const int chars = m_packetSize;
    if (chars < 3 || m_buffer[0] != ':')
        return fail(QStringLiteral("MSG10"));
    // Besides ':' and CR LF, only whole digit pairs are accepted; an odd count is refused before
    // any digit is read.
    const int digits = chars - 3;
    if (digits % 2 != 0)
        return fail(QStringLiteral("MSG10"));
    for (int i = 0; i < digits / 2; ++i) {
        const int high = hexDigit(m_buffer[static_cast<size_t>(1 + 2 * i)]);
        const int low = hexDigit(m_buffer[static_cast<size_t>(2 + 2 * i)]);
        if (high < 0 || low < 0)
            return fail(QStringLiteral("MSG10"));
        // the byte lands before the characters still to be read
        m_buffer[static_cast<size_t>(i)] = static_cast<char>(high * 16 + low);
    }
    m_packetSize = static_cast<quint16>(digits / 2);
    // The decoded bytes include the received LRC as the last byte, and the frame is accepted only
    // when the LRC over all of them is zero.
    if (ModbusChecksum::lrc(m_buffer.data(), m_packetSize) != 0)
        return fail(QStringLiteral("MSG10"));
    return true;
}

// Logging depends on the exception code: codes 1 and 2 log the function and register, code 3 logs
// what was asked, and codes 4 to 8 log the address.
void TqnModbusPacket::logException(quint8 code)
{
    if (!NotificationLog)
        return;
    switch (code) {
    case 1:
        NotificationLog->AddEntry(QStringLiteral("MSG15"), m_functionCode);
        break;
    case 2:
        NotificationLog->AddEntry(QStringLiteral("MSG16"), m_startingRegister);
        break;
    case 3: {
        // The text names what was asked: "read", or the value being written.
        QString what = QStringLiteral("read");
        if (m_functionCode == kWriteMultiple) {
            what.clear();
            if (!m_values.isEmpty())
                what = m_values.first().toText();
            else if (!m_stringValues.isEmpty())
                what = m_stringValues.first().trimmed();
        }
        NotificationLog->AddEntry(QStringLiteral("MSG37"), what, m_address, m_startingRegister);
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        // Codes 4 to 8 map onto consecutive keys: code 6 gives MSG63.
        NotificationLog->AddEntry(QStringLiteral("MSG%1").arg(61 + code - 4), m_address);
        break;
    default:
        break; // codes the standard does not define are not logged
    }
}

bool TqnModbusPacket::ProcessResponse()
{
    int frameBytes = 0; // bytes of the frame without its check bytes
    if (m_frameKind == fkASCII) {
        if (!decodeAscii())
            return false;
        // An ASCII frame needs at least address, function and LRC, and frameBytes then drops the
        // LRC.
        if (m_packetSize < 3)
            return fail(QString::fromLatin1(kTooShort));
        frameBytes = m_packetSize - 1;
    } else {
        // An RTU frame needs at least address, function and two CRC bytes. A CRC over the whole
        // frame, its own CRC bytes included, must come to zero.
        if (m_packetSize < 4)
            return fail(QString::fromLatin1(kTooShort));
        if (ModbusChecksum::crc16(m_buffer.data(), m_packetSize) != 0)
            return fail(QStringLiteral("MSG11"));
        frameBytes = m_packetSize - 2;
    }
    const auto *bytes = reinterpret_cast<const quint8 *>(m_buffer.data());

    if (bytes[0] != m_address) {
        if (NotificationLog)
            NotificationLog->AddEntry(QStringLiteral("MSG60"), m_address);
        return false;
    }
    // A function code with bit 0x80 set is an exception response, whose third byte is the
    // exception code; it is logged and answered false.
    if (bytes[1] & 0x80) {
        if (frameBytes < 3)
            return fail(QString::fromLatin1(kTooShort));
        logException(bytes[2]);
        return false;
    }
    if (bytes[1] != m_functionCode) {
        if (NotificationLog)
            NotificationLog->AddEntry(QStringLiteral("MSG12"), m_functionCode, bytes[1]);
        return false;
    }
    if (m_functionCode == kWriteMultiple) {
        // The answer echoes the starting register and the count of the request, and nothing else.
        if (frameBytes < 6)
            return fail(QString::fromLatin1(kTooShort));
        const auto start = static_cast<quint16>(bytes[2] << 8 | bytes[3]);
        const auto count = static_cast<quint16>(bytes[4] << 8 | bytes[5]);
        // The frame must hold exactly the 6 echoed bytes, so a longer answer is refused even when
        // its first 6 bytes match.
        if (frameBytes != 6 || start != m_startingRegister || count != m_numberOfRegisters)
            return fail(QString::fromLatin1(kEchoMismatch));
        return true;
    }

    if (frameBytes < 3)
        return fail(QString::fromLatin1(kTooShort));
    const int byteCount = bytes[2];
    const int dataBytes = frameBytes - 3;
    // A byte count larger than the bytes received is refused here, so decodeRead may trust
    // byteCount not to exceed dataBytes.
    if (byteCount > dataBytes)
        return fail(QString::fromLatin1(kShorterThanCount));
    return decodeRead(m_buffer.data() + 3, dataBytes);
}

bool TqnModbusPacket::decodeRead(const char *data, int dataBytes)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(data);
    // The byte count is read again from the buffer, because in both framings the response's third
    // byte sits at index 2 after decoding.
    const int byteCount = static_cast<quint8>(m_buffer[2]);
    if (m_rawRead) {
        m_identityRegister = false;
        // A raw read ignores the register types and turns every whole pair of data bytes into one
        // Unsigned16 value; an odd trailing byte is dropped.
        const int words = std::min(byteCount, dataBytes) / 2;
        for (int i = 0; i < words; ++i)
            m_values.append(TqnModbusValue::fromWord(static_cast<quint16>(bytes[2 * i] << 8 | bytes[2 * i + 1])));
        return true;
    }
    // An identity register decodes as text, since it has no definition entry. A definition code of
    // two characters or fewer also leaves letter empty and falls to the text branch.
    QChar letter = u'S';
    if (m_identityRegister) {
        m_identityRegister = false;
    } else {
        const std::optional<QString> code = dataTypeOf(m_startingRegister);
        if (!code)
            return fail(QStringLiteral("Register %1 is not in the device definition").arg(m_startingRegister));
        letter = code->size() > 2 ? code->at(2) : QChar();
    }

    if (letter == u'I' || letter == u'W' || letter == u'P') {
        // one 16-bit value whatever the byte count, but only from data the frame holds
        if (dataBytes < 2)
            return fail(QString::fromLatin1(kTooShort));
        const auto word = static_cast<quint16>(bytes[0] << 8 | bytes[1]);
        // The same word decodes differently by letter: 0xFFFE gives -2 for 'I' and 65534 for 'W'
        // or 'P'.
        m_values.append(letter == u'I' ? TqnModbusValue::fromInteger(static_cast<qint16>(word))
                                       : TqnModbusValue::fromWord(word));
    } else if (letter == u'F') {
        // Each whole group of four bytes becomes one big-endian Float32 value: a byte count of 8
        // gives two values, and 6 gives one, leaving the last two bytes unread.
        for (int i = 0; i + 4 <= byteCount; i += 4) {
            const quint32 bits = quint32(bytes[i]) << 24 | quint32(bytes[i + 1]) << 16
                | quint32(bytes[i + 2]) << 8 | quint32(bytes[i + 3]);
            m_values.append(TqnModbusValue{TqnModbusValue::Float32, bits});
        }
    } else {
        // A text may not be longer than the registers requested. With a count of 0 this check is
        // skipped.
        if (m_numberOfRegisters != 0 && byteCount > 2 * m_numberOfRegisters)
            return fail(QString::fromLatin1(kTextTooLong));
        QString text = TextFile::decode(QByteArray(data, byteCount));
        qsizetype first = 0;
        qsizetype last = text.size();
        // Control characters and spaces (code 0x20 or below) are trimmed from both ends, so the
        // padding added by a write does not come back in a read.
        while (first < last && text.at(first).unicode() <= 0x20)
            ++first;
        while (last > first && text.at(last - 1).unicode() <= 0x20)
            --last;
        m_stringValues.append(text.mid(first, last - first));
    }
    return true;
}
