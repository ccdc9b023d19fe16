// SPDX-License-Identifier: GPL-2.0-or-later
// The serial layer on a real serial device (or a pseudo-terminal) through QSerialPort.
//
// QSerialPort reports no parity, framing or overrun conditions in Qt 6; its read error is
// reported as line error 8 (port I/O error). A device that disappears (resource error, or a
// wait whose only outcome was a failed read) closes the link, which the port treats as a
// serial-layer failure. A line that cannot be opened
// answers the operating system's reason alone ("No such file or directory", "Permission denied
// ..."); the network names the path and the port around it.
#pragma once

#include "comms/SerialLink.h"

#include <memory>

class QSerialLink : public SerialLink
{
public:
    /// `portName`: a device path ("/dev/ttyUSB0", "/dev/pts/3") or a platform port name ("COM3").
    explicit QSerialLink(const QString &portName = {});
    ~QSerialLink() override;

    QString portName() const;
    /// Takes effect at the next open().
    void setPortName(const QString &portName);

    bool open(qint32 baud, LinkParity parity, int stopBits) override;
    void close() override;
    bool isOpen() const override;
    void flush() override;
    bool write(const QByteArray &block) override;
    qint64 bytesAvailable() const override;
    QByteArray read(qint64 maxBytes) override;
    bool waitForReadyRead(int msecs) override;
    int takeLineError() override;
    QString errorString() const override;
    /// The path or port name as given (QSerialPort itself shortens "/dev/ttyUSB0" to "ttyUSB0").
    QString name() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
