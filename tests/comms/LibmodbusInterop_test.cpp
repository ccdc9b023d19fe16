// SPDX-License-Identifier: GPL-2.0-or-later
// Our Modbus master against an independent implementation: libmodbus as an RTU slave on a
// pseudo-terminal, our port on its other end through each serial layer (PosixSerialLink and
// QSerialLink). Words, integers, floats, 16-character texts and float arrays travel both ways;
// libmodbus's own exception answers a register outside its map.
#include "LibmodbusSlave.h"
#include "LogCapture.h"
#include "TypeTable.h"
#include "PseudoTerminal.h"

#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

constexpr int kAddress = 17;
constexpr int kFirst = 600;
constexpr int kCount = 1000; // registers 600 ... 1599

class LibmodbusInterop : public ::testing::TestWithParam<LinkFactory::SerialKind>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid()) << pty.error().toStdString();
        slave = std::make_unique<LibmodbusSlave>(pty.masterFd(), kAddress, kFirst, kCount);
        ASSERT_TRUE(slave->isValid()) << slave->error().toStdString();

        types = {{1000, QStringLiteral("RWW02")}, {1001, QStringLiteral("RWI02")},
                 {1002, QStringLiteral("RWF04")}, {1100, QStringLiteral("RWF48")},
                 {1500, QStringLiteral("RWS32")}, {2000, QStringLiteral("RWW02")}};
        port.setLink(LinkFactory::createSerial(pty.slavePath(), GetParam()));
        port.setBaud(115200);
        port.setDeviceAddress(kAddress);
        port.setRetryCount(1);
        port.setWaitForResponseTime(1000);
        port.setRegisterTypeSource(typeSourceOf(types));
        ASSERT_TRUE(port.Open()) << port.LastError().toStdString();
    }

    LogCapture log;
    PseudoTerminal pty;
    std::unique_ptr<LibmodbusSlave> slave;
    QMap<quint16, QString> types;
    TqnModbusPort port;
};

TEST_P(LibmodbusInterop, WordsAndIntegers)
{
    slave->setRegister(1000, 0xFFFF);
    quint16 word = 0;
    ASSERT_TRUE(port.ReadWord(1000, word));
    EXPECT_EQ(word, 65535);
    qint32 integer = 0;
    slave->setRegister(1001, 0xFB2E);
    ASSERT_TRUE(port.ReadInteger(1001, integer));
    EXPECT_EQ(integer, -1234);

    ASSERT_TRUE(port.WriteWord(1000, 40000));
    EXPECT_EQ(slave->reg(1000), 40000);
    ASSERT_TRUE(port.WriteInteger(1001, -2));
    EXPECT_EQ(slave->reg(1001), 0xFFFE);
    EXPECT_EQ(port.Health(), thStrong);
}

TEST_P(LibmodbusInterop, Floats)
{
    slave->setFloat(1002, -273.15f);
    double value = 0;
    ASSERT_TRUE(port.ReadFloat(1002, value));
    EXPECT_FLOAT_EQ(static_cast<float>(value), -273.15f);

    ASSERT_TRUE(port.WriteFloat(1002, 100.0f));
    EXPECT_EQ(slave->reg(1002), 0x42C8); // high word first
    EXPECT_EQ(slave->reg(1003), 0x0000);
    EXPECT_FLOAT_EQ(slave->floatAt(1002), 100.0f);
}

TEST_P(LibmodbusInterop, SixteenCharacterTexts)
{
    // identity registers are 16-character texts without any definition
    slave->setText(704, QByteArray("Nemorak 3\0\0\0\0\0\0\0", 16));
    QString text;
    ASSERT_TRUE(port.ReadString(704, text));
    EXPECT_EQ(text, QStringLiteral("Nemorak 3"));

    ASSERT_TRUE(port.WriteString(616, QStringLiteral("FV-101")));
    EXPECT_EQ(slave->text(616, 8), QByteArray("FV-101          "));
    ASSERT_TRUE(port.ReadString(616, text));
    EXPECT_EQ(text, QStringLiteral("FV-101"));

    ASSERT_TRUE(port.WriteString(1500, QStringLiteral("A description of 32 characters!!")));
    ASSERT_TRUE(port.ReadString(1500, text));
    EXPECT_EQ(text, QStringLiteral("A description of 32 characters!!"));
}

TEST_P(LibmodbusInterop, FloatArrays)
{
    QList<float> out;
    for (int i = 0; i < 12; ++i)
        out << 0.5f * static_cast<float>(i) - 1.0f;
    ASSERT_TRUE(port.WriteArray(1100, out, 12));
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(slave->floatAt(1100 + 2 * i), out.at(i));

    slave->setFloat(1100 + 22, 42.0f);
    QList<float> in;
    const int before = slave->requests();
    ASSERT_TRUE(port.ReadArray(1100, 12, in));
    EXPECT_EQ(slave->requests(), before + 1); // 24 registers in one request
    ASSERT_EQ(in.size(), 12);
    EXPECT_FLOAT_EQ(in.at(0), -1.0f);
    EXPECT_FLOAT_EQ(in.at(11), 42.0f);
}

TEST_P(LibmodbusInterop, ExceptionForAnUnmappedRegister)
{
    quint16 word = 0;
    const int before = slave->requests();
    EXPECT_FALSE(port.ReadWord(2000, word));
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_EQ(slave->requests(), before + 2); // exceptions are retried
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG16")));
    EXPECT_EQ(log.textOf(QStringLiteral("MSG16")),
              QStringLiteral("Device exception 2, illegal data address: register 2000."));
    EXPECT_FALSE(log.hasKey(QStringLiteral("MSG07")));

    EXPECT_FALSE(port.WriteWord(2000, 1));
    // the port still talks afterwards
    EXPECT_TRUE(port.ReadWord(1000, word));
}

TEST_P(LibmodbusInterop, OtherAddressGetsNoAnswer)
{
    port.setDeviceAddress(kAddress + 1);
    port.setRetryCount(0);
    port.setWaitForResponseTime(100);
    quint16 word = 0;
    EXPECT_FALSE(port.ReadWord(1000, word));
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG07")));
}

TEST_P(LibmodbusInterop, SlowerRateWithItsGap)
{
    port.Close();
    port.setBaud(9600);
    ASSERT_TRUE(port.Open());
    slave->setFloat(1002, 1.25f);
    double value = 0;
    ASSERT_TRUE(port.ReadFloat(1002, value));
    EXPECT_DOUBLE_EQ(value, 1.25);
}

INSTANTIATE_TEST_SUITE_P(Links, LibmodbusInterop,
                         ::testing::Values(LinkFactory::SerialKind::Posix, LinkFactory::SerialKind::Qt),
                         [](const auto &info) { return info.param == LinkFactory::SerialKind::Posix ? "Posix" : "Qt"; });

} // namespace
