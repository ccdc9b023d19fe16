// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated bus behind a TCP port as a Modbus TCP gateway: each request comes in the
// Modbus TCP header (transaction id, protocol 0, length, unit id), goes to the device whose
// address is the unit id, and its answer goes back in a header with the same transaction id.
// The faults apply: drop and silent leave a request unanswered, delay holds the answer back,
// and corrupt changes a bit of the answer's transaction or protocol id (Modbus TCP carries no
// checksum, so a changed data byte would go unnoticed by any master; a changed id makes it
// someone else's answer, which a master must refuse). A header whose protocol is not 0 is
// ignored; one whose length cannot be right closes the client's connection.
#pragma once

#include "simulator/TcpTransport.h"

class ModbusTcpTransport : public TcpTransport
{
    Q_OBJECT
public:
    using TcpTransport::TcpTransport;

protected:
    QList<TimedBytes> answer(const QByteArray &bytes) override;
    void clientStarted() override { m_stream.clear(); }

private:
    QByteArray m_stream;
};
