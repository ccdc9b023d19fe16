// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SlaveFramer.h"

#include "comms/ModbusChecksum.h"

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
    m_buffer.clear();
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
    m_buffer.clear();
}

SlaveFramer::Parse SlaveFramer::parseRtu(const QByteArray &buf, qsizetype from, qsizetype &length) const
{
    const qsizetype avail = buf.size() - from;
    if (avail < 2)
        return Parse::NeedMore;
    const auto fn = static_cast<quint8>(buf[from + 1]);
    qsizetype need = 0;
    if (fn == 3) {
        need = 8;
    } else if (fn == 16) {
        if (avail < 7)
            return Parse::NeedMore;
        need = 9 + static_cast<quint8>(buf[from + 6]);
    } else {
        // Unknown function: the frame ends wherever the CRC checks.
        for (qsizetype n = 4; n <= avail && n <= kMaxFrame; ++n) {
            if (ModbusChecksum::crc16(buf.constData() + from, n) == 0) {
                length = n;
                return Parse::Frame;
            }
        }
        return avail >= kMaxFrame ? Parse::Bad : Parse::NeedMore;
    }
    if (avail < need)
        return Parse::NeedMore;
    if (ModbusChecksum::crc16(buf.constData() + from, need) != 0)
        return Parse::Bad;
    length = need;
    return Parse::Frame;
}

QList<QByteArray> SlaveFramer::feedRtu()
{
    QList<QByteArray> frames;
    bool skipping = false;
    while (!m_buffer.isEmpty()) {
        qsizetype length = 0;
        const Parse p = parseRtu(m_buffer, 0, length);
        if (p == Parse::Frame) {
            frames.append(m_buffer.left(length - 2));
            m_buffer.remove(0, length);
            skipping = false;
            continue;
        }
        if (p == Parse::Bad) {
            if (!skipping)
                ++m_rejected;
            skipping = true;
            m_buffer.remove(0, 1);
            continue;
        }
        // Unfinished at the start: a complete frame further on means the start was noise.
        bool found = false;
        for (qsizetype i = 1; i + 4 <= m_buffer.size(); ++i) {
            if (parseRtu(m_buffer, i, length) == Parse::Frame) {
                ++m_rejected;
                m_buffer.remove(0, i);
                found = true;
                break;
            }
        }
        if (!found)
            break;
    }
    if (m_buffer.size() > kMaxFrame) {
        ++m_rejected;
        m_buffer.clear();
    }
    return frames;
}

QList<QByteArray> SlaveFramer::feedAscii()
{
    QList<QByteArray> frames;
    for (;;) {
        const qsizetype start = m_buffer.indexOf(':');
        if (start < 0) {
            m_buffer.clear();
            break;
        }
        if (start > 0)
            m_buffer.remove(0, start);
        // A second ":" before the end restarts the frame (the first one was cut off).
        const qsizetype end = m_buffer.indexOf("\r\n");
        const qsizetype restart = m_buffer.indexOf(':', 1);
        if (restart > 0 && (end < 0 || restart < end)) {
            ++m_rejected;
            m_buffer.remove(0, restart);
            continue;
        }
        if (end < 0) {
            if (m_buffer.size() > kMaxFrame) {
                ++m_rejected;
                m_buffer.clear();
            }
            break;
        }
        const QByteArray digits = m_buffer.mid(1, end - 1);
        m_buffer.remove(0, end + 2);
        if (digits.size() < 6 || digits.size() % 2 != 0) {
            ++m_rejected;
            continue;
        }
        QByteArray bytes;
        bool ok = true;
        for (qsizetype i = 0; i < digits.size(); i += 2) {
            const int hi = hexValue(digits[i]);
            const int lo = hexValue(digits[i + 1]);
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
