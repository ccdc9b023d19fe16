// SPDX-License-Identifier: GPL-2.0-or-later
// A real serial device (a USB adapter, an RS-485 interface) as the simulator's line.
#pragma once

#include "simulator/SimTransport.h"

#include "comms/SerialLink.h"

class QSerialPort;

class SerialTransport : public SimTransport
{
    Q_OBJECT
public:
    explicit SerialTransport(SimBus &bus, QObject *parent = nullptr);
    ~SerialTransport() override;

    /// Opens the device with 8 data bits and the given baud, parity and stop bits (1 or 2).
    /// False with errorString() set on failure.
    bool open(const QString &device, qint32 baud, LinkParity parity, int stopBits);
    QString path() const override;

protected:
    bool sendNow(const QByteArray &bytes) override;

private:
    QSerialPort *m_port;
};
