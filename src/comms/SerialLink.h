// SPDX-License-Identifier: GPL-2.0-or-later
// The serial layer under the Modbus port: open a line with baud, parity and stop bits, flush,
// write a block, count and read waiting bytes, wait for bytes, report line errors.
//
// Two implementations: QSerialLink (a real serial device or a pseudo-terminal through
// QSerialPort) and InProcessLink (a peer object in the same process, for tests and training).
#pragma once

#include <QByteArray>
#include <QString>

enum class LinkParity { None, Odd, Even };

class SerialLink
{
public:
    virtual ~SerialLink() = default;

    /// Opens the line. False with errorString() set when it cannot be opened.
    virtual bool open(qint32 baud, LinkParity parity, int stopBits) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// Discards bytes waiting in both directions.
    virtual void flush() = 0;
    /// Writes the block and waits until it has left (or the link failed). False on failure.
    virtual bool write(const QByteArray &block) = 0;
    /// Bytes waiting to be read.
    virtual qint64 bytesAvailable() const = 0;
    /// Reads up to `maxBytes` waiting bytes.
    virtual QByteArray read(qint64 maxBytes) = 0;
    /// Waits up to `msecs` for at least one more byte; true when bytes are waiting.
    virtual bool waitForReadyRead(int msecs) = 0;
    /// Line error code of the last receive (0 none; 1 overrun, 2 parity, 3 framing, 4 break,
    /// 5 transmit buffer full, 6 hardware overrun, 7 device not ready, 8 I/O error); reading
    /// it clears it.
    virtual int takeLineError() = 0;
    /// Text of the last failure of open, write or read.
    virtual QString errorString() const = 0;
};
