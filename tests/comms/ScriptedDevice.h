// SPDX-License-Identifier: GPL-2.0-or-later
// A scripted Modbus slave for the port tests: it sits on an InProcessLink, decodes each request
// the master writes (RTU or ASCII, functions 3 and 16) with its own small parser, keeps 16-bit
// holding registers, and answers as its script says for that request: normally, not at all,
// with an exception, a bad check value, another address, a wrong echo, late or in slow pieces.
//
// It shares only the CRC/LRC table with the code under test; the frame vectors of the codec
// tests pin those down independently.
#pragma once

#include "comms/InProcessLink.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>

class ScriptedDevice : public LinkPeer
{
public:
    enum class Action {
        Answer,        ///< a correct response
        Silent,        ///< no response at all
        Exception,     ///< exception response with `code`
        BadCheck,      ///< correct response with a corrupted CRC / LRC
        WrongAddress,  ///< correct response from address + 1
        WrongFunction, ///< response carrying function 4
        WrongEcho,     ///< a write answered with the starting register + 1
        Split,         ///< head after `delayMs`, the rest `restDelayMs` later
        LineError,     ///< raise line error `code` on the link and answer nothing
    };
    struct Step
    {
        Action action = Action::Answer;
        int code = 0;
        int delayMs = 0;
        int restDelayMs = 0;
    };

    explicit ScriptedDevice(quint8 address = 1, bool ascii = false)
        : m_address(address), m_ascii(ascii)
    {
        m_clock.start();
    }

    void setAscii(bool ascii) { m_ascii = ascii; }
    /// Steps for the next requests, in order; once used up every request is answered.
    void script(const QList<Step> &steps) { m_script = steps; }

    QMap<quint16, quint16> registers;
    void setFloat(quint16 reg, quint32 bits)
    {
        registers[reg] = static_cast<quint16>(bits >> 16);
        registers[static_cast<quint16>(reg + 1)] = static_cast<quint16>(bits & 0xFFFF);
    }
    void setText(quint16 reg, const QByteArray &text);
    quint32 floatBits(quint16 reg) const
    {
        return quint32(registers.value(reg)) << 16 | registers.value(static_cast<quint16>(reg + 1));
    }
    QByteArray text(quint16 reg, int registersCount) const;

    /// Requests seen (decoded binary frames without check bytes) and their arrival times (ms).
    QList<QByteArray> requests;
    QList<qint64> arrivals;
    qint64 now() const { return m_clock.elapsed(); }

    void received(const QByteArray &bytes, InProcessLink &link) override;

private:
    QByteArray frame(const QByteArray &pdu, bool corrupt) const;

    quint8 m_address;
    bool m_ascii;
    QList<Step> m_script;
    QElapsedTimer m_clock;
};
