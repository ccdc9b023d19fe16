// SPDX-License-Identifier: GPL-2.0-or-later
// Addresses of links as the settings file and the command line give them: device paths, serial
// device servers (tcp://) and Modbus TCP gateways (modbus-tcp://). Malformed ones are refused
// with the reason; nothing but a host name or address and a port number comes out of a TCP one.
#include "comms/LinkAddress.h"
#include "comms/LinkFactory.h"
#include "comms/ModbusTcpLink.h"

#include <gtest/gtest.h>

namespace {

struct Valid
{
    const char *text;
    LinkAddress::Kind kind;
    const char *pathOrHost;
    quint16 port;
    const char *normal;
};

TEST(LinkAddress, ValidForms)
{
    using K = LinkAddress::Kind;
    const Valid cases[] = {
        {"/dev/ttyUSB0", K::SerialDevice, "/dev/ttyUSB0", 0, "/dev/ttyUSB0"},
        {"  /dev/pts/3  ", K::SerialDevice, "/dev/pts/3", 0, "/dev/pts/3"},
        {"COM3", K::SerialDevice, "COM3", 0, "COM3"},
        {"/tmp/dir with blanks/line", K::SerialDevice, "/tmp/dir with blanks/line", 0, "/tmp/dir with blanks/line"},
        {"tcp://10.0.0.5:4001", K::Tcp, "10.0.0.5", 4001, "tcp://10.0.0.5:4001"},
        {"TCP://Moxa-1.plant.example:950", K::Tcp, "Moxa-1.plant.example", 950, "tcp://Moxa-1.plant.example:950"},
        {"tcp://[::1]:5020", K::Tcp, "::1", 5020, "tcp://[::1]:5020"},
        {"modbus-tcp://gw:1502", K::ModbusTcp, "gw", 1502, "modbus-tcp://gw:1502"},
        {"modbus-tcp://192.168.1.20", K::ModbusTcp, "192.168.1.20", 502, "modbus-tcp://192.168.1.20:502"},
        {"Modbus-TCP://[fe80::1%eth0]:502", K::ModbusTcp, "fe80::1%eth0", 502, "modbus-tcp://[fe80::1%eth0]:502"},
        {"tcp://localhost:65535", K::Tcp, "localhost", 65535, "tcp://localhost:65535"},
    };
    for (const Valid &c : cases) {
        SCOPED_TRACE(c.text);
        const LinkAddress a = LinkAddress::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(a.isValid()) << a.error().toStdString();
        EXPECT_EQ(a.kind(), c.kind);
        EXPECT_EQ(a.kind() == K::SerialDevice ? a.path() : a.host(), QString::fromUtf8(c.pathOrHost));
        EXPECT_EQ(a.port(), c.port);
        EXPECT_EQ(a.toString(), QString::fromUtf8(c.normal));
        EXPECT_EQ(a.usesLineSettings(), c.kind == K::SerialDevice);
        EXPECT_TRUE(a.error().isEmpty());
        // the normal form reads back as the same address
        EXPECT_EQ(LinkAddress::parse(a.toString()).toString(), a.toString());
    }
}

TEST(LinkAddress, MalformedFormsSayWhy)
{
    const struct
    {
        const char *text;
        const char *reason;
    } cases[] = {
        {"", "no device path or address given"},
        {"   ", "no device path or address given"},
        {"tcp://10.0.0.5", "a port is needed"},
        {"tcp://10.0.0.5:0", "the port must be a number from 1 to 65535, not \"0\""},
        {"tcp://10.0.0.5:65536", "the port must be a number from 1 to 65535"},
        {"tcp://10.0.0.5:50x", "the port must be a number"},
        {"tcp://10.0.0.5:", "the port must be a number"},
        {"tcp://:502", "no host given"},
        {"tcp://", "no host given"},
        {"tcp://10.0.0.300:502", "\"10.0.0.300\" is not an IPv4 address"},
        {"tcp://host_name:502", "is not a host name"},
        {"tcp://-bad.example:502", "is not a host name"},
        {"tcp://a..b:502", "is not a host name"},
        {"tcp://plc;rm -rf ~:502", "only a host and a port"},
        {"tcp://$(reboot):502", "is not a host name"},
        {"tcp://`id`:502", "is not a host name"},
        {"tcp://user@plc:502", "only a host and a port"},
        {"tcp://plc:502/path", "only a host and a port"},
        {"tcp://plc:502?x=1", "only a host and a port"},
        {"tcp://::1:502", "an IPv6 address must be written in brackets"},
        {"tcp://[::1:502", "no closing \"]\""},
        {"tcp://[::1]502", "a port must follow the IPv6 address"},
        {"tcp://[nothex]:502", "is not an IPv6 address"},
        {"udp://plc:502", "unknown link kind \"udp\""},
        {"/dev/tty\nUSB0", "control character"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const LinkAddress a = LinkAddress::parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(a.isValid());
        EXPECT_EQ(a.kind(), LinkAddress::Kind::Invalid);
        EXPECT_TRUE(a.error().contains(QString::fromUtf8(c.reason))) << a.error().toStdString();
        EXPECT_TRUE(a.toString().isEmpty());
        EXPECT_EQ(LinkFactory::create(a), nullptr);
    }
    // the reason names what was given
    EXPECT_EQ(LinkAddress::parse(QStringLiteral("tcp://plc:99999")).error(),
              QStringLiteral("tcp://plc:99999: the port must be a number from 1 to 65535, not \"99999\""));
}

TEST(LinkFactory, MakesTheLinkOfEachKind)
{
    const auto tcp = LinkFactory::create(LinkAddress::parse(QStringLiteral("tcp://127.0.0.1:4001")));
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp->name(), QStringLiteral("tcp://127.0.0.1:4001"));
    EXPECT_TRUE(tcp->usesInterFrameGap());
    const auto gateway = LinkFactory::create(LinkAddress::parse(QStringLiteral("modbus-tcp://[::1]")));
    ASSERT_NE(gateway, nullptr);
    EXPECT_EQ(gateway->name(), QStringLiteral("modbus-tcp://[::1]:502"));
    EXPECT_FALSE(gateway->usesInterFrameGap());
    for (const auto kind : {LinkFactory::SerialKind::Posix, LinkFactory::SerialKind::Qt}) {
        const auto serial = LinkFactory::create(LinkAddress::parse(QStringLiteral("/dev/ttyUSB7")), kind);
        ASSERT_NE(serial, nullptr);
        EXPECT_EQ(serial->name(), QStringLiteral("/dev/ttyUSB7"));
    }

    LinkFactory::SerialKind kind = LinkFactory::SerialKind::Qt;
    EXPECT_TRUE(LinkFactory::parseSerialKind(QStringLiteral(""), kind));
    EXPECT_EQ(kind, LinkFactory::defaultSerialKind());
    EXPECT_TRUE(LinkFactory::parseSerialKind(QStringLiteral("QT"), kind));
    EXPECT_EQ(kind, LinkFactory::SerialKind::Qt);
    EXPECT_TRUE(LinkFactory::parseSerialKind(QStringLiteral("posix"), kind));
    EXPECT_EQ(kind, LinkFactory::SerialKind::Posix);
    EXPECT_FALSE(LinkFactory::parseSerialKind(QStringLiteral("ftdi"), kind));
}

TEST(ModbusTcpLink, SerialFramesAndTheirContent)
{
    // 01 03 02 58 00 08 C4 67: read 8 registers from 600 at address 1 (the codec's own vector)
    const QByteArray rtu = QByteArray::fromHex("010302580008C467");
    quint8 unit = 0;
    QByteArray pdu;
    bool ascii = true;
    ASSERT_TRUE(ModbusTcpLink::unwrapSerial(rtu, unit, pdu, ascii));
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(pdu, QByteArray::fromHex("0302580008"));
    EXPECT_FALSE(ascii);
    EXPECT_EQ(ModbusTcpLink::wrapSerial(unit, pdu, false), rtu);

    ASSERT_TRUE(ModbusTcpLink::unwrapSerial(QByteArray(":0103025800089A\r\n"), unit, pdu, ascii));
    EXPECT_TRUE(ascii);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(pdu, QByteArray::fromHex("0302580008"));
    EXPECT_EQ(ModbusTcpLink::wrapSerial(unit, pdu, true), QByteArray(":0103025800089A\r\n"));

    for (const QByteArray &bad : {QByteArray("\x01\x03", 2), QByteArray(":01\r\n"), QByteArray(":0103025800089A"),
                                  QByteArray(":01030258000G9A\r\n")}) {
        EXPECT_FALSE(ModbusTcpLink::unwrapSerial(bad, unit, pdu, ascii)) << bad.toHex().toStdString();
    }
}

} // namespace
