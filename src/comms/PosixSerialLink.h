// SPDX-License-Identifier: GPL-2.0-or-later
// The serial layer straight on a POSIX terminal device (a serial port, a USB adapter, a
// pseudo-terminal): termios on the file descriptor, no event loop and no helper object.
//
// A transaction costs as few system calls as a line allows: the request leaves in one write(),
// and each wait for the response is one poll() with the time left followed by one read() of
// whatever arrived, kept in the link's own buffer; bytesAvailable() and read() only look at
// that buffer. (QSerialPort's wait costs a poll, an ioctl and a read per wake-up.)
//
// The device is opened non-blocking and exclusively (TIOCEXCL for other programs, an advisory
// lock for root and for other links of this program), raw, 8 data bits, with the baud rate,
// parity and stop bits asked for; receiver parity checking is on with parity, so a damaged
// byte arrives as 0 and fails the frame's check. A device that goes away (the read or write
// fails with EIO, ENXIO or ENODEV, or the line hangs up) closes the link; errorString() then
// says so.
#pragma once

#include "comms/SerialLineLock.h"
#include "comms/SerialLink.h"
#include "comms/WatchTuner.h"

#include <QElapsedTimer>

class PosixSerialLink : public SerialLink
{
public:
    /// `path`: the device ("/dev/ttyUSB0", "/dev/pts/3", a symbolic link to one).
    explicit PosixSerialLink(const QString &path = {});
    ~PosixSerialLink() override;
    PosixSerialLink(const PosixSerialLink &) = delete;
    PosixSerialLink &operator=(const PosixSerialLink &) = delete;

    QString portName() const { return m_path; }
    /// Takes effect at the next open().
    void setPortName(const QString &path) { m_path = path; }

    bool open(qint32 baud, LinkParity parity, int stopBits) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    void flush() override;
    bool write(const QByteArray &block) override;
    qint64 bytesAvailable() const override { return m_buffer.size(); }
    QByteArray read(qint64 maxBytes) override;
    bool waitForReadyRead(int msecs) override;
    int takeLineError() override;
    QString errorString() const override { return m_error; }
    QString name() const override { return m_path; }

    /// Whether the rate has a termios speed on this system (the standard rates 50 ... 115200,
    /// and the higher ones the system defines).
    static bool supportsBaud(qint32 baud);

private:
    /// The device has gone (or failed for good): closes the link with the reason.
    void vanish(int error);
    /// One read() of what is waiting into the buffer. False when the device has gone (an error
    /// of a gone device, or nothing to read on a line that `hungUp`).
    bool readWaiting(bool hungUp);

    QString m_path;
    int m_fd = -1;
    /// The claim of the line (device lock and lock file) while it is open.
    SerialLineLock m_lock;
    qint32 m_baud = 9600;
    int m_lineError = 0;
    QString m_error;
    QByteArray m_buffer;
    /// How long, in ns, the next wait watches the line before it sleeps: learnt from how soon
    /// the last bytes came (0 when they took longer than is worth watching).
    qint64 m_watchNs = 0;
    /// Whether watching pays on this machine, as measured.
    WatchTuner m_tuner;
    /// The exchange under way: when its request left (ns on m_exchangeClock), and whether the
    /// tuner's way applied to its waits.
    QElapsedTimer m_exchangeClock;
    qint64 m_exchangeStartNs = 0;
    bool m_exchangeTuned = false;
};
