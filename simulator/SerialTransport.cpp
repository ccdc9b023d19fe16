// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SerialTransport.h"

#include <QSerialPort>

SerialTransport::SerialTransport(SimBus &bus, QObject *parent)
    : SimTransport(bus, parent)
    , m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, [this] { bytesReceived(m_port->readAll()); });
}

SerialTransport::~SerialTransport() = default;

QString SerialTransport::path() const
{
    return m_port->portName();
}

bool SerialTransport::open(const QString &device, qint32 baud, LinkParity parity, int stopBits)
{
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(device, m_port->errorString());
        return false;
    }
    const QSerialPort::Parity p = parity == LinkParity::Odd    ? QSerialPort::OddParity
                                  : parity == LinkParity::Even ? QSerialPort::EvenParity
                                                               : QSerialPort::NoParity;
    if (!m_port->setBaudRate(baud) || !m_port->setDataBits(QSerialPort::Data8) || !m_port->setParity(p)
        || !m_port->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
        || !m_port->setFlowControl(QSerialPort::NoFlowControl)) {
        m_error = QStringLiteral("cannot set up %1: %2").arg(device, m_port->errorString());
        m_port->close();
        return false;
    }
    m_port->clear();
    return true;
}

bool SerialTransport::sendNow(const QByteArray &bytes)
{
    if (m_port->write(bytes) != bytes.size()) {
        m_error = m_port->errorString();
        return false;
    }
    return true;
}
