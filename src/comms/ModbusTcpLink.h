// SPDX-License-Identifier: GPL-2.0-or-later
// A link to a Modbus TCP gateway (or a device that speaks Modbus TCP itself). The port keeps
// building and checking its serial frames; this link translates beneath it:
//  - a request frame (RTU: address, PDU, CRC; ASCII: ":", digits, LRC, CR LF) leaves as the
//    Modbus TCP header (transaction id, protocol 0, length, unit id = the device address)
//    followed by the PDU; every request gets the next transaction id;
//  - an answer is taken only when its transaction id is the last request's and its protocol is
//    0; anything else (a late answer to an earlier request) is dropped, so the port sees a
//    silent device rather than someone else's answer; an accepted answer is handed to the port
//    in the framing of the request, with its check bytes computed here (TCP has checked the
//    bytes on the way).
// A header whose length cannot be right (below 2 or above 254) means the stream is out of step:
// the connection is closed (the port connects again at its next transaction). No inter-frame
// gap is kept: the gateway paces its own serial side.
#pragma once

#include "comms/TcpLink.h"

class ModbusTcpLink : public TcpLink
{
public:
    ModbusTcpLink(const QString &host, quint16 port);

    QString name() const override;
    bool usesInterFrameGap() const override { return false; }

    /// Transaction id of the last request sent.
    quint16 lastTransactionId() const { return m_transactionId; }

    /// The unit id and PDU of a serial request frame (RTU, or ASCII when it starts with ":").
    /// False for a frame too short or malformed to carry one.
    static bool unwrapSerial(const QByteArray &frame, quint8 &unit, QByteArray &pdu, bool &ascii);
    /// A serial frame of unit id and PDU: RTU with CRC-16, or ASCII with LRC and CR LF.
    static QByteArray wrapSerial(quint8 unit, const QByteArray &pdu, bool ascii);

protected:
    QByteArray outgoing(const QByteArray &block) override;
    bool incoming(QByteArray &received, QByteArray &ready, QString &why) override;
    void resetStream() override { m_expecting = false; }

private:
    quint16 m_transactionId = 0;
    bool m_expecting = false;
    bool m_ascii = false;
};
