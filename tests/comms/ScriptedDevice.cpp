// SPDX-License-Identifier: GPL-2.0-or-later
#include "ScriptedDevice.h"

#include "comms/ModbusChecksum.h"

void ScriptedDevice::setText(quint16 reg, const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const auto hi = static_cast<quint8>(text.at(i));
        const auto lo = i + 1 < text.size() ? static_cast<quint8>(text.at(i + 1)) : quint8(0);
        registers[static_cast<quint16>(reg + i / 2)] = static_cast<quint16>(hi << 8 | lo);
    }
}

QByteArray ScriptedDevice::text(quint16 reg, int registersCount) const
{
    QByteArray out;
    for (int i = 0; i < registersCount; ++i) {
        const quint16 w = registers.value(static_cast<quint16>(reg + i));
        out += static_cast<char>(w >> 8);
        out += static_cast<char>(w & 0xFF);
    }
    return out;
}

QByteArray ScriptedDevice::frame(const QByteArray &pdu, bool corrupt) const
{
    if (!m_ascii) {
        QByteArray out = pdu;
        quint16 crc = ModbusChecksum::crc16(out);
        if (corrupt)
            crc ^= 0x0101;
        out += static_cast<char>(crc & 0xFF);
        out += static_cast<char>(crc >> 8);
        return out;
    }
    quint8 lrc = ModbusChecksum::lrc(pdu);
    if (corrupt)
        lrc ^= 0x01;
    return ':' + (pdu + static_cast<char>(lrc)).toHex().toUpper() + "\r\n";
}

void ScriptedDevice::received(const QByteArray &bytes, InProcessLink &link)
{
    QByteArray request;
    if (m_ascii) {
        // ":" hex ... LRC CR LF
        request = QByteArray::fromHex(bytes.mid(1, bytes.size() - 3));
        request.chop(1);
    } else {
        request = bytes.left(bytes.size() - 2);
    }
    requests.append(request);
    arrivals.append(now());

    const Step step = m_script.isEmpty() ? Step{} : m_script.takeFirst();
    if (step.action == Action::Silent)
        return;
    if (step.action == Action::LineError) {
        link.raiseLineError(step.code);
        return;
    }

    const auto address = static_cast<quint8>(request.at(0));
    const auto function = static_cast<quint8>(request.at(1));
    const auto reg = static_cast<quint16>(quint8(request.at(2)) << 8 | quint8(request.at(3)));
    const auto count = static_cast<quint16>(quint8(request.at(4)) << 8 | quint8(request.at(5)));
    if (address != m_address)
        return;

    QByteArray pdu;
    pdu += static_cast<char>(step.action == Action::WrongAddress ? address + 1 : address);
    if (step.action == Action::Exception) {
        pdu += static_cast<char>(function | 0x80);
        pdu += static_cast<char>(step.code);
    } else {
        pdu += static_cast<char>(step.action == Action::WrongFunction ? 4 : function);
        if (function == 3) {
            pdu += static_cast<char>(2 * count);
            pdu += text(reg, count);
        } else {
            for (int i = 0; i < count; ++i) {
                const int at = 7 + 2 * i;
                registers[static_cast<quint16>(reg + i)] =
                    static_cast<quint16>(quint8(request.at(at)) << 8 | quint8(request.at(at + 1)));
            }
            pdu += request.mid(2, 4);
            if (step.action == Action::WrongEcho)
                pdu[3] = static_cast<char>(pdu[3] + 1);
        }
    }
    const QByteArray out = frame(pdu, step.action == Action::BadCheck);
    if (step.action == Action::Split) {
        const int head = m_ascii ? 5 : 2;
        link.reply(out.left(head), step.delayMs);
        link.reply(out.mid(head), step.delayMs + step.restDelayMs);
    } else {
        link.reply(out, step.delayMs);
    }
}
