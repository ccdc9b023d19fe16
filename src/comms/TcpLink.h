// SPDX-License-Identifier: GPL-2.0-or-later
// A link through a TCP connection to a serial device server: the port's RTU or ASCII frames
// travel unchanged, so the device server only has to copy bytes to its serial side (whose baud
// rate, parity and stop bits are set in the device server; open() ignores its own). The port's
// time-outs and inter-frame gap apply as on a serial line.
//
// The connection is made by open(), within the open time-out (setOpenTimeout). A host name is
// looked up at the first open() only (by the system's resolver, bounded by its own time-out);
// later opens connect to the address found. A peer that
// closes the connection or resets it closes the link (isOpen() false, errorString() says why),
// as an unplugged adapter does; the port then connects again at its next transaction. A peer
// that accepts but never answers is a silent device: the port's time-outs see it. flush()
// also takes note of a connection the peer closed while the link was idle.
//
// Waits are the socket's own blocking waits, so no event loop is needed.
#pragma once

#include "comms/SerialLink.h"

#include <memory>

class QTcpSocket;

class TcpLink : public SerialLink
{
public:
    /// Connection time-out until setOpenTimeout() says otherwise, in ms: a device server on
    /// the same network answers in milliseconds, one across a VPN in well under this.
    static constexpr int kDefaultOpenTimeoutMs = 3000;

    TcpLink(const QString &host, quint16 port);
    ~TcpLink() override;
    TcpLink(const TcpLink &) = delete;
    TcpLink &operator=(const TcpLink &) = delete;

    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }

    bool open(qint32 baud, LinkParity parity, int stopBits) override;
    void close() override;
    bool isOpen() const override;
    void flush() override;
    bool write(const QByteArray &block) override;
    qint64 bytesAvailable() const override { return m_ready.size(); }
    QByteArray read(qint64 maxBytes) override;
    bool waitForReadyRead(int msecs) override;
    int takeLineError() override { return 0; }
    QString errorString() const override { return m_error; }
    QString name() const override;
    void setOpenTimeout(int msecs) override { m_openTimeoutMs = msecs; }

protected:
    /// The bytes sent for a block the port writes (the block itself here).
    virtual QByteArray outgoing(const QByteArray &block);
    /// Turns what the peer sent (`received`, taken as it is used) into bytes for the port
    /// (`ready`); here all of it. False when the peer's bytes cannot be understood: the
    /// connection is then closed with the reason in `why`.
    virtual bool incoming(QByteArray &received, QByteArray &ready, QString &why);
    /// Called when a connection is made and when it ends (state of a subclass to reset).
    virtual void resetStream() {}

    /// "host:port", an IPv6 host in brackets.
    QString endpoint() const;
    /// Closes the connection with a reason (errorString()).
    void fail(const QString &reason);

private:
    /// Takes what the socket holds through incoming(). False when the link has failed.
    bool takeReceived();
    /// Why the connection is no longer there, in the user's words.
    QString lostReason() const;

    QString m_host;
    quint16 m_port;
    /// The host's address once known, as text (empty until the first lookup).
    QString m_address;
    std::unique_ptr<QTcpSocket> m_socket;
    int m_openTimeoutMs = kDefaultOpenTimeoutMs;
    QString m_error;
    QByteArray m_received;
    QByteArray m_ready;
};
