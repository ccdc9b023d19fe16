// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/TcpLink.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

namespace {
/// Longest wait for a written block to be taken by the system, in ms: a request is a few
/// hundred bytes at most, and a socket's send buffer takes far more at once.
constexpr int kWriteTimeoutMs = 1000;
} // namespace

TcpLink::TcpLink(const QString &host, quint16 port)
    : m_host(host)
    , m_port(port)
{
}

TcpLink::~TcpLink()
{
    close();
}

QString TcpLink::endpoint() const
{
    const QString host = m_host.contains(u':') ? u'[' + m_host + u']' : m_host;
    return QStringLiteral("%1:%2").arg(host).arg(m_port);
}

QString TcpLink::name() const
{
    return QStringLiteral("tcp://") + endpoint();
}

bool TcpLink::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool TcpLink::open(qint32, LinkParity, int)
{
    close();
    m_error.clear();
    if (m_address.isEmpty()) {
        // A name is looked up once per link (the system resolver, with its own time-out);
        // connecting again after a failure uses the address found, so a name server that is
        // away too never holds up the transactions that try to reconnect.
        QHostAddress literal;
        if (literal.setAddress(m_host)) {
            m_address = m_host;
        } else {
            const QHostInfo info = QHostInfo::fromName(m_host);
            if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
                m_error = QStringLiteral("cannot find the host %1: %2").arg(m_host, info.errorString());
                return false;
            }
            QHostAddress chosen = info.addresses().first();
            for (const QHostAddress &a : info.addresses()) {
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    chosen = a;
                    break;
                }
            }
            m_address = chosen.toString();
        }
    }
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(m_address, m_port);
    if (!m_socket->waitForConnected(std::max(1, m_openTimeoutMs))) {
        if (m_socket->error() == QAbstractSocket::SocketTimeoutError || m_socket->state() != QAbstractSocket::UnconnectedState)
            m_error = QStringLiteral("no connection to %1 within %2 ms").arg(endpoint()).arg(m_openTimeoutMs);
        else
            m_error = QStringLiteral("no connection to %1: %2").arg(endpoint(), m_socket->errorString());
        m_socket->abort();
        m_socket.reset();
        return false;
    }
    // requests are small and wait for their answer: send them at once
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    resetStream();
    return true;
}

void TcpLink::close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    m_received.clear();
    m_ready.clear();
    resetStream();
}

void TcpLink::fail(const QString &reason)
{
    m_error = reason;
    close();
}

QString TcpLink::lostReason() const
{
    if (m_socket && m_socket->error() != QAbstractSocket::RemoteHostClosedError
        && m_socket->error() != QAbstractSocket::UnknownSocketError)
        return QStringLiteral("the connection to %1 was lost: %2").arg(name(), m_socket->errorString());
    return QStringLiteral("%1 closed the connection").arg(name());
}

bool TcpLink::takeReceived()
{
    if (!m_socket)
        return false;
    if (m_socket->bytesAvailable() > 0)
        m_received += m_socket->readAll();
    QString why;
    if (!m_received.isEmpty() && !incoming(m_received, m_ready, why)) {
        fail(QStringLiteral("%1: %2").arg(name(), why));
        return false;
    }
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        fail(lostReason());
        return false;
    }
    return true;
}

void TcpLink::flush()
{
    if (!m_socket)
        return;
    // a look at the socket without waiting: a close the peer sent while the link was idle is
    // noticed here, before a request is written into a dead connection
    m_socket->waitForReadyRead(0);
    takeReceived();
    m_received.clear();
    m_ready.clear();
    resetStream();
}

QByteArray TcpLink::outgoing(const QByteArray &block)
{
    return block;
}

bool TcpLink::incoming(QByteArray &received, QByteArray &ready, QString &)
{
    ready += received;
    received.clear();
    return true;
}

bool TcpLink::write(const QByteArray &block)
{
    if (!isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 is not connected").arg(name());
        return false;
    }
    const QByteArray bytes = outgoing(block);
    if (bytes.isEmpty()) {
        m_error = QStringLiteral("%1: the frame cannot be sent this way").arg(name());
        return false;
    }
    if (m_socket->write(bytes) != bytes.size()) {
        fail(lostReason());
        return false;
    }
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(kWriteTimeoutMs)) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                fail(lostReason());
            else
                m_error = QStringLiteral("Write to %1 did not complete").arg(name());
            return false;
        }
    }
    return true;
}

QByteArray TcpLink::read(qint64 maxBytes)
{
    QByteArray part = m_ready.left(maxBytes);
    m_ready.remove(0, part.size());
    return part;
}

bool TcpLink::waitForReadyRead(int msecs)
{
    if (!isOpen())
        return false;
    const qint64 before = m_ready.size();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (m_socket->bytesAvailable() == 0) {
            const qint64 left = std::max<qint64>(0, msecs - clock.elapsed());
            m_socket->waitForReadyRead(static_cast<int>(left));
        }
        if (!takeReceived())
            return false;
        if (m_ready.size() > before)
            return true;
        if (clock.elapsed() >= msecs)
            return false;
    }
}
