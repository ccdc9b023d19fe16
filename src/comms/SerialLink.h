// SPDX-License-Identifier: GPL-2.0-or-later
// The line under the Modbus port: open a line with baud, parity and stop bits, flush, write a
// block, count and read waiting bytes, wait for bytes, report line errors.
//
// Implementations: PosixSerialLink (termios on the device's file descriptor; the default on
// Linux and macOS), QSerialLink (QSerialPort; the default on Windows and a setting elsewhere),
// TcpLink (the same RTU or ASCII frames through a serial device server), ModbusTcpLink (a
// Modbus TCP gateway: the frames travel in the Modbus TCP header) and InProcessLink (a peer
// object in the same process, for tests and training). LinkFactory makes one from an address.
//
// A link whose device or peer goes away closes itself: isOpen() turns false and errorString()
// says why. The port then treats the failure as one of the serial layer and opens the link
// again at its next transaction.
#pragma once

#include <QByteArray>
#include <QString>

enum class LinkParity { None, Odd, Even };

class SerialLink
{
public:
    virtual ~SerialLink() = default;

    /// Opens the line. False with errorString() set when it cannot be opened. Links without a
    /// serial line of their own (TCP) ignore baud, parity and stop bits.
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

    /// Where the link goes, as the user named it ("/dev/ttyUSB0", "tcp://10.0.0.5:4001");
    /// empty when it has no name of its own (in-process).
    virtual QString name() const { return {}; }
    /// Longest time, in ms, an open() may take. Serial lines open at once; a TCP connection
    /// to a host that does not answer would otherwise take the system's own minutes.
    virtual void setOpenTimeout(int msecs) { (void)msecs; }
    /// Whether the Modbus inter-frame gap is kept after a response. A Modbus TCP gateway
    /// paces its own serial side; everything else carries serial frames and keeps it.
    virtual bool usesInterFrameGap() const { return true; }

    /// What the user reads when a serial line cannot be opened: the system's text (never
    /// "No error"); a refused access on Linux adds the question whether the user is in the
    /// "dialout" group.
    static QString openFailureReason(bool accessRefused, const QString &systemText);
};
