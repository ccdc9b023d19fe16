// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated bus behind a TCP port, as a serial device server presents a line: the bytes of a
// client's connection are the line's bytes (RTU or ASCII frames, with the bus's faults and
// pacing). One client at a time: a new client takes the line over from the previous one (whose
// connection is closed), so a master that reconnects after a network fault is served at once.
//
// Unplugged, the port stops listening and the client's connection is closed; plugged back, the
// same port listens again.
#pragma once

#include "simulator/SimTransport.h"

#include <QPointer>

class QTcpServer;
class QTcpSocket;

class TcpTransport : public SimTransport
{
    Q_OBJECT
public:
    explicit TcpTransport(SimBus &bus, QObject *parent = nullptr);
    ~TcpTransport() override;

    /// Listens on all addresses at `port` (0: a free port the system picks). False with
    /// errorString() set when it cannot.
    bool listen(quint16 port);
    /// The port listened on.
    quint16 port() const { return m_port; }
    QString path() const override { return QStringLiteral("TCP port %1").arg(m_port); }
    bool plugged() const override;

protected:
    bool sendNow(const QByteArray &bytes) override;
    bool removeLine(QString &error) override;
    bool restoreLine(QString &error) override;
    /// A new client: whatever the previous one left is forgotten.
    virtual void clientStarted();
    /// Closes the current client's connection (a peer that sends what cannot be understood).
    void dropClient();

private:
    void takeClient();

    std::unique_ptr<QTcpServer> m_server;
    QPointer<QTcpSocket> m_client;
    quint16 m_port = 0;
};
