// SPDX-License-Identifier: GPL-2.0-or-later
// Where a port's link goes, as the settings file or the command line names it:
//   a device path               "/dev/ttyUSB0", "/dev/pts/3", "COM3" (a serial line)
//   tcp://HOST:PORT             RTU or ASCII frames over a TCP connection (a serial device
//                               server); baud, parity and stop bits are not used
//   modbus-tcp://HOST[:PORT]    a Modbus TCP gateway (port 502 when none is given); the unit
//                               id is the device address
// HOST is a host name (letters, digits, "-" and "." in labels of 1 to 63 characters), an IPv4
// address or an IPv6 address in brackets; PORT is 1 to 65535. Anything else after "://" (a
// user, a path, a query, blanks, control characters) is refused with the reason, so nothing but
// a host name and a number ever leaves this class. The scheme is matched without regard to case.
#pragma once

#include <QString>

class LinkAddress
{
public:
    enum class Kind { Invalid, SerialDevice, Tcp, ModbusTcp };

    /// The standard port of Modbus TCP.
    static constexpr quint16 kModbusTcpPort = 502;

    /// Parses the text (blanks around it are ignored). An empty text is Invalid.
    static LinkAddress parse(const QString &text);

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Kind::Invalid; }
    /// Why the text is not an address ("tcp://plc:99999: the port must be a number from 1 to
    /// 65535"); empty for a valid one.
    const QString &error() const { return m_error; }
    /// The reason alone, without the text it is about ("the port must be ...").
    const QString &reason() const { return m_reason; }
    /// The device path of a serial device.
    const QString &path() const { return m_path; }
    /// Host (without brackets) and port of the TCP kinds.
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }
    /// The address written back in its normal form ("modbus-tcp://10.0.0.5:502").
    QString toString() const;
    /// Whether baud rate, parity and stop bits have any effect (a serial device only).
    bool usesLineSettings() const { return m_kind == Kind::SerialDevice; }
    /// The kind for people: "serial line", "RTU/ASCII over TCP", "Modbus TCP".
    QString kindText() const;

private:
    static LinkAddress invalid(const QString &text, const QString &reason);

    Kind m_kind = Kind::Invalid;
    QString m_path;
    QString m_host;
    quint16 m_port = 0;
    QString m_error;
    QString m_reason;
};
