// SPDX-License-Identifier: GPL-2.0-or-later
// A serial link whose other end is an object in the same process (a simulated device or a
// scripted test device). Bytes the master writes are handed to the peer at once; the peer
// answers by queueing bytes for the master, each block with an optional delay so that late and
// slow replies can be simulated without threads.
#pragma once

#include "comms/SerialLink.h"

#include <QElapsedTimer>
#include <QList>

class InProcessLink;

/// The device end of an in-process link.
class LinkPeer
{
public:
    virtual ~LinkPeer() = default;
    /// Called with every block the master writes. The peer answers through link.reply().
    virtual void received(const QByteArray &bytes, InProcessLink &link) = 0;
};

class InProcessLink : public SerialLink
{
public:
    explicit InProcessLink(LinkPeer *peer = nullptr);

    void setPeer(LinkPeer *peer) { m_peer = peer; }
    /// When set, open() fails with this reason (a port that cannot be opened).
    void setOpenFailure(const QString &reason) { m_openFailure = reason; }

    /// Queues bytes for the master, readable `delayMs` after now (each block after the
    /// previous one's time at the earliest).
    void reply(const QByteArray &bytes, int delayMs = 0);
    /// Raises a line error that the next takeLineError() reports.
    void raiseLineError(int code) { m_lineError = code; }

    qint32 baud() const { return m_baud; }
    LinkParity parity() const { return m_parity; }
    int stopBits() const { return m_stopBits; }
    /// Every block the master wrote, in order (for tests).
    const QList<QByteArray> &written() const { return m_written; }
    void clearWritten() { m_written.clear(); }

    bool open(qint32 baud, LinkParity parity, int stopBits) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void flush() override;
    bool write(const QByteArray &block) override;
    qint64 bytesAvailable() const override;
    QByteArray read(qint64 maxBytes) override;
    bool waitForReadyRead(int msecs) override;
    int takeLineError() override;
    QString errorString() const override { return m_error; }

private:
    struct Pending
    {
        qint64 dueMs;
        QByteArray bytes;
    };
    void release() const;

    LinkPeer *m_peer;
    bool m_open = false;
    qint32 m_baud = 9600;
    LinkParity m_parity = LinkParity::None;
    int m_stopBits = 1;
    QString m_openFailure;
    QString m_error;
    int m_lineError = 0;
    QElapsedTimer m_clock;
    mutable QList<Pending> m_pending;
    mutable QByteArray m_ready;
    QList<QByteArray> m_written;
};
