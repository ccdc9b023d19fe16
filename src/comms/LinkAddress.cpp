// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/LinkAddress.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
const QString kTcpScheme = QStringLiteral("tcp");
const QString kModbusTcpScheme = QStringLiteral("modbus-tcp");
/// Longest host name (RFC 1123).
constexpr int kMaxHostLength = 253;

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool isIpv4(const QString &host)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const auto m = re.match(host);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    return true;
}

bool isHostName(const QString &host)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > kMaxHostLength)
        return false;
    const QStringList labels = host.split(u'.');
    for (const QString &l : labels) {
        if (!label.match(l).hasMatch())
            return false;
    }
    // all-numeric names are taken for addresses: "10.0.0.300" is a wrong address, not a name
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    return !numeric.match(host).hasMatch();
}

/// An IPv6 address as written between brackets (a zone after "%" allowed).
bool isIpv6(const QString &host)
{
    QHostAddress address;
    return host.contains(u':') && address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol;
}
} // namespace

LinkAddress LinkAddress::invalid(const QString &text, const QString &reason)
{
    LinkAddress a;
    a.m_reason = reason;
    a.m_error = text.isEmpty() ? reason : QStringLiteral("%1: %2").arg(text, reason);
    return a;
}

LinkAddress LinkAddress::parse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return invalid(text, QStringLiteral("no device path or address given"));
    if (hasControlCharacter(text))
        return invalid(QString(), QStringLiteral("the device path or address holds a control character"));
    const qsizetype sep = text.indexOf(QStringLiteral("://"));
    if (sep < 0) {
        LinkAddress a;
        a.m_kind = Kind::SerialDevice;
        a.m_path = text;
        return a;
    }
    const QString scheme = text.left(sep).toLower();
    Kind kind;
    if (scheme == kTcpScheme)
        kind = Kind::Tcp;
    else if (scheme == kModbusTcpScheme)
        kind = Kind::ModbusTcp;
    else
        return invalid(text, QStringLiteral("unknown link kind \"%1\" (use a device path, tcp://HOST:PORT or "
                                            "modbus-tcp://HOST:PORT)").arg(text.left(sep)));
    const QString rest = text.mid(sep + 3);
    if (rest.isEmpty())
        return invalid(text, QStringLiteral("no host given"));
    if (rest.contains(u'/') || rest.contains(u'?') || rest.contains(u'#') || rest.contains(u'@') || rest.contains(u' '))
        return invalid(text, QStringLiteral("only a host and a port may follow \"%1://\"").arg(scheme));

    QString host;
    QString portText;
    bool portGiven = false;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return invalid(text, QStringLiteral("the IPv6 address has no closing \"]\""));
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return invalid(text, QStringLiteral("a port must follow the IPv6 address after \":\""));
            portText = after.mid(1);
            portGiven = true;
        }
        if (!isIpv6(host))
            return invalid(text, QStringLiteral("\"%1\" is not an IPv6 address").arg(host));
    } else {
        const qsizetype colon = rest.lastIndexOf(u':');
        if (colon >= 0 && rest.indexOf(u':') != colon)
            return invalid(text, QStringLiteral("an IPv6 address must be written in brackets ([::1]:502)"));
        host = colon >= 0 ? rest.left(colon) : rest;
        if (colon >= 0) {
            portText = rest.mid(colon + 1);
            portGiven = true;
        }
        if (host.isEmpty())
            return invalid(text, QStringLiteral("no host given"));
        static const QRegularExpression dotted(QStringLiteral("^[0-9.]+$"));
        if (dotted.match(host).hasMatch()) {
            if (!isIpv4(host))
                return invalid(text, QStringLiteral("\"%1\" is not an IPv4 address").arg(host));
        } else if (!isHostName(host)) {
            return invalid(text, QStringLiteral("\"%1\" is not a host name (letters, digits, \"-\" and \".\")").arg(host));
        }
    }

    quint16 port = 0;
    if (portGiven) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        const int value = digits.match(portText).hasMatch() ? portText.toInt() : 0;
        if (value < 1 || value > 65535)
            return invalid(text, QStringLiteral("the port must be a number from 1 to 65535, not \"%1\"").arg(portText));
        port = static_cast<quint16>(value);
    } else if (kind == Kind::ModbusTcp) {
        port = kModbusTcpPort;
    } else {
        return invalid(text, QStringLiteral("a port is needed (tcp://HOST:PORT)"));
    }

    LinkAddress a;
    a.m_kind = kind;
    a.m_host = host;
    a.m_port = port;
    return a;
}

QString LinkAddress::toString() const
{
    switch (m_kind) {
    case Kind::Invalid:
        return {};
    case Kind::SerialDevice:
        return m_path;
    case Kind::Tcp:
    case Kind::ModbusTcp:
        break;
    }
    const QString host = m_host.contains(u':') ? u'[' + m_host + u']' : m_host;
    return QStringLiteral("%1://%2:%3").arg(m_kind == Kind::Tcp ? kTcpScheme : kModbusTcpScheme, host).arg(m_port);
}

QString LinkAddress::kindText() const
{
    switch (m_kind) {
    case Kind::SerialDevice:
        return QStringLiteral("serial line");
    case Kind::Tcp:
        return QStringLiteral("RTU/ASCII over TCP");
    case Kind::ModbusTcp:
        return QStringLiteral("Modbus TCP");
    case Kind::Invalid:
        break;
    }
    return {};
}
