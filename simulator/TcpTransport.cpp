// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/TcpTransport.h"

#include <QTcpServer>
#include <QTcpSocket>

TcpTransport::TcpTransport(SimBus &bus, QObject *parent)
    : SimTransport(bus, parent)
{
}

TcpTransport::~TcpTransport()
{
    dropClient();
}

bool TcpTransport::listen(quint16 port)
{
    if (!m_server) {
        m_server = std::make_unique<QTcpServer>();
        connect(m_server.get(), &QTcpServer::newConnection, this, &TcpTransport::takeClient);
    }
    if (!m_server->listen(QHostAddress::Any, port)) {
        m_error = QStringLiteral("cannot listen on TCP port %1: %2").arg(port).arg(m_server->errorString());
        return false;
    }
    m_port = m_server->serverPort();
    return true;
}

bool TcpTransport::plugged() const
{
    return m_server && m_server->isListening();
}

bool TcpTransport::removeLine(QString &)
{
    m_server->close();
    dropClient();
    return true;
}

bool TcpTransport::restoreLine(QString &error)
{
    if (!listen(m_port)) {
        error = m_error;
        return false;
    }
    return true;
}

void TcpTransport::dropClient()
{
    lineReset();
    if (QTcpSocket *client = m_client) {
        // what was sent still goes out before the connection closes (half an answer, say)
        client->disconnect(this);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        client->disconnectFromHost();
        if (client->state() == QAbstractSocket::UnconnectedState)
            client->deleteLater();
    }
    m_client = nullptr;
}

void TcpTransport::clientStarted() {}

void TcpTransport::takeClient()
{
    while (QTcpSocket *next = m_server ? m_server->nextPendingConnection() : nullptr) {
        dropClient();
        // owned here, not by the server: a socket must outlive a server that stops listening
        // while the socket is still delivering its last bytes
        next->setParent(this);
        m_client = next;
        m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        clientStarted();
        connect(next, &QTcpSocket::readyRead, this, [this, next] {
            if (next == m_client)
                bytesReceived(next->readAll());
        });
        connect(next, &QTcpSocket::disconnected, this, [this, next] {
            if (next == m_client)
                dropClient();
        });
    }
}

bool TcpTransport::sendNow(const QByteArray &bytes)
{
    if (!m_client || m_client->state() != QAbstractSocket::ConnectedState)
        return false; // nobody to hear it, as on a line with no master
    const bool written = m_client->write(bytes) == bytes.size();
    m_client->flush();
    return written;
}
