// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SlaveFramer.h"

#include "comms/ModbusChecksum.h"

#include <algorithm>

namespace {
// Longest frame either framing may carry; a longer run without a frame is line noise.
constexpr qsizetype kMaxFrame = 513;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

SlaveFramer::SlaveFramer(SimFraming framing)
    : m_framing(framing)
{
}

void SlaveFramer::setFraming(SimFraming framing)
{
    m_framing = framing;
    clear();
}

QList<QByteArray> SlaveFramer::feed(const QByteArray &bytes)
{
    m_buffer += bytes;
    return m_framing == SimFraming::Rtu ? feedRtu() : feedAscii();
}

void SlaveFramer::idle()
{
    if (!m_buffer.isEmpty())
        ++m_rejected;
    clear();
}

void SlaveFramer::clear()
{
    m_buffer.clear();
    m_pending.clear();
    m_examined = 0;
}

void SlaveFramer::discard(qsizetype count)
{
    if (count <= 0)
        return;
    m_buffer.remove(0, count);
    QList<qsizetype> kept;
    for (qsizetype offset : std::as_const(m_pending)) {
        if (offset > count)
            kept.append(offset - count);
    }
    m_pending = kept;
    m_examined = std::max<qsizetype>(0, m_examined - count);
}

qsizetype SlaveFramer::rtuRequestLength(const char *frame, qsizetype available)
{
    if (available < 2)
        return 0;
    switch (static_cast<quint8>(frame[1])) {
    case 1: // read coils, discrete inputs, holding and input registers; write one coil or
    case 2: // register; diagnostics: address, function, two words, CRC
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
        return 8;
    case 15: // write multiple coils or registers: the byte count follows the two words
    case 16:
        return available < 7 ? 0 : 9 + static_cast<quint8>(frame[6]);
    case 7: // functions without data: address, function, CRC
    case 11:
    case 12:
    case 17:
        return 4;
    default:
        return -1;
    }
}

SlaveFramer::Parse SlaveFramer::parseRtu(qsizetype from, qsizetype &length) const
{
    const qsizetype available = m_buffer.size() - from;
    const qsizetype need = rtuRequestLength(m_buffer.constData() + from, available);
    if (need < 0)
        return Parse::Bad;
    if (need == 0 || available < need)
        return Parse::NeedMore;
    m_checkedBytes += need;
    if (ModbusChecksum::crc16(m_buffer.constData() + from, need) != 0)
        return Parse::Bad;
    length = need;
    return Parse::Frame;
}

qsizetype SlaveFramer::laterRtuFrame(qsizetype start)
{
    qsizetype length = 0;
    // Offsets that waited for bytes before: each is decided once its frame is complete.
    for (qsizetype i = 0; i < m_pending.size();) {
        const qsizetype offset = m_pending.at(i);
        const Parse p = offset <= start ? Parse::Bad : parseRtu(offset, length);
        if (p == Parse::Frame)
            return offset;
        if (p == Parse::Bad)
            m_pending.removeAt(i);
        else
            ++i;
    }
    // Offsets not looked at yet.
    m_examined = std::max(m_examined, start + 1);
    for (; m_examined + 2 <= m_buffer.size(); ++m_examined) {
        const Parse p = parseRtu(m_examined, length);
        if (p == Parse::Frame)
            return m_examined++;
        if (p == Parse::NeedMore)
            m_pending.append(m_examined);
    }
    return -1;
}

QList<QByteArray> SlaveFramer::feedRtu()
{
    QList<QByteArray> frames;
    qsizetype start = 0;
    bool skipping = false;
    while (start < m_buffer.size()) {
        qsizetype length = 0;
        const Parse p = parseRtu(start, length);
        if (p == Parse::Frame) {
            frames.append(m_buffer.mid(start, length - 2));
            start += length;
            skipping = false;
            continue;
        }
        if (p == Parse::Bad) {
            if (!skipping)
                ++m_rejected;
            skipping = true;
            ++start;
            continue;
        }
        // Unfinished at the start: a complete frame further on means the start was noise.
        const qsizetype later = laterRtuFrame(start);
        if (later < 0)
            break;
        ++m_rejected;
        skipping = false;
        start = later;
    }
    discard(start);
    if (m_buffer.size() > kMaxFrame) {
        ++m_rejected;
        clear();
    }
    return frames;
}

QList<QByteArray> SlaveFramer::feedAscii()
{
    QList<QByteArray> frames;
    const qsizetype size = m_buffer.size();
    const char *data = m_buffer.constData();
    qsizetype start = 0;
    while (start < size) {
        // Characters before a ":" belong to no frame.
        const qsizetype colon = m_buffer.indexOf(':', start);
        if (colon < 0) {
            start = size;
            break;
        }
        start = colon;
        // The frame ends at CR LF; a second ":" before it restarts the frame (the first one
        // was cut off). One pass over the characters finds whichever comes first.
        qsizetype i = start + 1;
        while (i < size && data[i] != ':' && !(data[i] == '\r' && i + 1 < size && data[i + 1] == '\n'))
            ++i;
        if (i == size) {
            if (size - start > kMaxFrame) {
                ++m_rejected;
                start = size;
            }
            break;
        }
        if (data[i] == ':') {
            ++m_rejected;
            start = i;
            continue;
        }
        const QByteArray digits = m_buffer.mid(start + 1, i - start - 1);
        start = i + 2;
        if (digits.size() < 6 || digits.size() % 2 != 0) {
            ++m_rejected;
            continue;
        }
        QByteArray bytes;
        bytes.reserve(digits.size() / 2);
        bool ok = true;
        for (qsizetype k = 0; k < digits.size(); k += 2) {
            const int hi = hexValue(digits[k]);
            const int lo = hexValue(digits[k + 1]);
            if (hi < 0 || lo < 0) {
                ok = false;
                break;
            }
            bytes.append(static_cast<char>(hi * 16 + lo));
        }
        quint8 sum = 0;
        for (char b : std::as_const(bytes))
            sum = static_cast<quint8>(sum + static_cast<quint8>(b));
        if (!ok || sum != 0) {
            ++m_rejected;
            continue;
        }
        frames.append(bytes.left(bytes.size() - 1));
    }
    m_buffer.remove(0, start);
    return frames;
}

QByteArray SlaveFramer::encode(const QByteArray &adu) const
{
    if (m_framing == SimFraming::Rtu) {
        const quint16 crc = ModbusChecksum::crc16(adu);
        QByteArray out = adu;
        out.append(static_cast<char>(crc & 0xFF));
        out.append(static_cast<char>(crc >> 8));
        return out;
    }
    QByteArray body = adu;
    body.append(static_cast<char>(ModbusChecksum::lrc(adu)));
    return ':' + body.toHex().toUpper() + "\r\n";
}
