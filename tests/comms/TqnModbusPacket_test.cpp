// SPDX-License-Identifier: GPL-2.0-or-later
// Frame codec: request vectors, response checks and decoding, malformed frames.
//
// The frame vectors below were worked out by hand from the Modbus application protocol and
// serial line standard (RTU CRC-16 and ASCII LRC), and cross-checked against libmodbus's
// own frames in the interoperability tests.
#include "LogCapture.h"

#include "comms/ModbusChecksum.h"
#include "comms/TqnModbusPacket.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Spaces in the hex vectors only group the fields; they are not bytes of the frame.
QByteArray bytes(const char *hex) { return QByteArray::fromHex(hex); }

// Appends the CRC low byte first. For example, "010302580008" gets C4 67, since its CRC is 0x67C4
// (checked in CrcOverAFrameWithItsCrcIsZero).
QByteArray withCrc(QByteArray pdu)
{
    const quint16 crc = ModbusChecksum::crc16(pdu);
    pdu += static_cast<char>(crc & 0xFF);
    pdu += static_cast<char>(crc >> 8);
    return pdu;
}

QByteArray asAscii(const QByteArray &pdu)
{
    // Builds an ASCII frame: a colon, the upper-case hex of the PDU plus its LRC, then CR LF. For
    // 010302580008 the bytes sum to 0x66, whose two's complement 0x9A gives ":0103025800089A\r\n".
    return ':' + (pdu + static_cast<char>(ModbusChecksum::lrc(pdu))).toHex().toUpper() + "\r\n";
}

class PacketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Register 1300's size "xx" is no number, and register 4242 has no entry.
        // RequestsThatCannotBeBuiltAreRefused relies on both.
        types = {{1000, QStringLiteral("RWF04")}, {1002, QStringLiteral("RWI02")},
                 {1003, QStringLiteral("ROW02")}, {1004, QStringLiteral("RWP02")},
                 {1010, QStringLiteral("RWS16")}, {1100, QStringLiteral("RWF48")},
                 {1200, QStringLiteral("RWS04")}, {1300, QStringLiteral("RWSxx")}};
        // An unknown register yields nullopt, so the packet must fall back on its identity
        // registers or refuse.
        packet.setTypeSource([this](quint16 reg) -> std::optional<QString> {
            if (!types.contains(reg))
                return std::nullopt;
            return types.value(reg);
        });
    }

    /// Puts a received frame in the packet's buffer as the port does.
    void receive(const QByteArray &frame)
    {
        // Copies the frame to the start of the buffer, then sets the size that ProcessResponse
        // reads.
        ASSERT_TRUE(packet.PutBytes(0, static_cast<int>(frame.size()), frame.constData()));
        packet.setPacketSize(static_cast<int>(frame.size()));
    }

    // A count of 0 lets the packet size the read from the register's type. The values are cleared
    // so a decode left over from the last case cannot pass a later check.
    void prepareRead(quint8 address, quint16 reg, quint16 count = 0, TqnFrameKind kind = fkRTU)
    {
        packet.setAddress(address);
        packet.setFunctionCode(3);
        packet.setStartingRegister(reg);
        packet.setNumberOfRegisters(count);
        packet.setFrameKind(kind);
        packet.Values().clear();
        packet.StringValues().clear();
        ASSERT_TRUE(packet.BuildRequest()) << packet.errorString().toStdString();
    }

    LogCapture log;
    QMap<quint16, QString> types;
    TqnModbusPacket packet;
};

TEST_F(PacketTest, ReadOfIdentityRegisterRtuAndAscii)
{
    prepareRead(1, 600);
    // Register 600 is an identity register, so the packet sizes the read at eight registers.
    EXPECT_TRUE(packet.IdentityRegister());
    EXPECT_EQ(packet.NumberOfRegisters(), 8);
    EXPECT_EQ(packet.frame(), bytes("0103025800 08C467"));
    EXPECT_EQ(packet.PacketSize(), 8);
    // The expected answer is 21 bytes: unit, function and byte count (3), 16 data bytes, and 2 CRC
    // bytes.
    EXPECT_EQ(packet.ExpectedResponseSize(), 21);

    prepareRead(1, 600, 0, fkASCII);
    EXPECT_EQ(packet.frame(), QByteArray(":0103025800089A\r\n"));
    EXPECT_EQ(packet.PacketSize(), 17);
    // Each register is 4 hex digits. The 11 covers the colon, 8 digits for unit, function, byte
    // count and LRC, and CR LF.
    EXPECT_EQ(packet.ExpectedResponseSize(), 4 * 8 + 11);
    EXPECT_EQ(packet.Lrc(), 0x9A);
}

TEST_F(PacketTest, IdentityRegistersNeedNoDefinition)
{
    // With no type source at all, the identity registers must still be sized at eight.
    packet.setTypeSource({});
    for (const quint16 reg : {600, 616, 704, 1250, 1266, 1354}) {
        SCOPED_TRACE(reg);
        prepareRead(1, reg);
        EXPECT_EQ(packet.NumberOfRegisters(), 8);
    }
    // Only the listed identity starts count; the register after one does not.
    EXPECT_FALSE(TqnModbusPacket::isIdentityRegister(601));
}

TEST_F(PacketTest, FloatWriteAndItsResponse)
{
    packet.setAddress(5);
    packet.setFunctionCode(16);
    packet.setStartingRegister(1000);
    packet.setNumberOfRegisters(2);
    packet.Values() = {TqnModbusValue::fromFloat(100.0f)};
    ASSERT_TRUE(packet.BuildRequest());
    // 100.0f is 0x42C80000, sent with its high byte first.
    EXPECT_EQ(packet.frame(), bytes("051003E8000204 42C80000 6807"));
    // FrameLength leaves out the CRC: a 7-byte header plus 4 data bytes.
    EXPECT_EQ(packet.FrameLength(), 11);
    // The answer to a write echoes unit, function, register and count (6 bytes), plus the 2-byte
    // CRC.
    EXPECT_EQ(packet.ExpectedResponseSize(), 8);

    receive(bytes("051003E80002C03C"));
    EXPECT_TRUE(packet.ProcessResponse());
    // A good answer adds nothing to the log.
    EXPECT_EQ(log.additions(), 0);
}

// A write counts as done only when the device echoes what was asked of it.
TEST_F(PacketTest, WriteResponseMustEchoItsRequest)
{
    const char *const mismatch = "Modbus write response does not echo its request";
    const struct
    {
        const char *name;
        QByteArray frame;
        const char *key; // nullptr: accepted
    } cases[] = {
        {"exact echo", bytes("051003E80002C03C"), nullptr},
        {"ASCII exact echo", asAscii(bytes("051003E80002")), nullptr},
        {"other starting register", withCrc(bytes("051003E90002")), mismatch},
        {"other count", withCrc(bytes("051003E80001")), mismatch},
        {"ASCII other count", asAscii(bytes("051003E80004")), mismatch},
        {"address and function only", withCrc(bytes("0510")), "Modbus response too short"},
        {"starting register only", withCrc(bytes("051003E8")), "Modbus response too short"},
        {"echo with a byte more", withCrc(bytes("051003E8000200")), mismatch},
        {"other address", withCrc(bytes("061003E80002")), "MSG60"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.reset();
        // The case's frame kind is chosen by its leading colon, so the RTU and ASCII paths are
        // checked against the same request.
        const bool ascii = c.frame.startsWith(':');
        packet.setAddress(5);
        packet.setFunctionCode(16);
        packet.setStartingRegister(1000);
        packet.setNumberOfRegisters(2);
        packet.setFrameKind(ascii ? fkASCII : fkRTU);
        packet.Values() = {TqnModbusValue::fromFloat(100.0f)};
        ASSERT_TRUE(packet.BuildRequest());
        receive(c.frame);
        // A case is accepted only when it names no key; otherwise exactly that one key must be
        // logged.
        EXPECT_EQ(packet.ProcessResponse(), c.key == nullptr);
        EXPECT_EQ(log.keys(), c.key ? QStringList{QString::fromLatin1(c.key)} : QStringList{});
    }
}

// The results fit taking the low byte first and then capping at 247: 0x0105 keeps 0x05, and -1
// becomes 0xFF and then 247.
TEST_F(PacketTest, AddressIsCappedAt247)
{
    const struct
    {
        int in;
        int stored;
    } cases[] = {{1, 1}, {247, 247}, {248, 247}, {250, 247}, {255, 247}, {-1, 247}, {0x0105, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        packet.setAddress(c.in);
        EXPECT_EQ(packet.Address(), c.stored);
    }
}

TEST_F(PacketTest, CrcOverAFrameWithItsCrcIsZero)
{
    // A Modbus CRC computed over a frame together with its CRC, low byte first, comes out as zero.
    // This holds for the read request, the write request and the write's answer.
    for (const char *frame : {"0103025800 08C467", "051003E8000204 42C80000 6807", "051003E80002C03C"}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(ModbusChecksum::crc16(bytes(frame)), 0);
    }
    EXPECT_EQ(ModbusChecksum::crc16(bytes("0103025800 08")), 0x67C4);
}

// The count comes from the type: RWF48 at 1100 gives 24 registers (0x18). The answer is two bytes
// per register plus 5 for unit, function, byte count and CRC.
TEST_F(PacketTest, RequestSizesFollowTheDataType)
{
    const struct
    {
        quint16 reg;
        int registers;
        QByteArray request;
    } cases[] = {
        {1000, 2, withCrc(bytes("0103 03E8 0002"))}, {1002, 1, withCrc(bytes("0103 03EA 0001"))},
        {1010, 8, withCrc(bytes("0103 03F2 0008"))}, {1100, 24, withCrc(bytes("0103 044C 0018"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reg);
        prepareRead(1, c.reg);
        EXPECT_EQ(packet.NumberOfRegisters(), c.registers);
        EXPECT_EQ(packet.frame(), c.request);
        EXPECT_EQ(packet.ExpectedResponseSize(), 2 * c.registers + 5);
    }
}

TEST_F(PacketTest, DecodesEachTypeLetter)
{
    // Register 1002 is signed, so FFFF decodes to -1. Register 1003 reads the same bytes as 65535.
    prepareRead(1, 1002);
    receive(withCrc(bytes("010302FFFF")));
    ASSERT_TRUE(packet.ProcessResponse());
    ASSERT_EQ(packet.Values().size(), 1);
    EXPECT_EQ(packet.Values().first().toInteger(), -1);

    prepareRead(1, 1003);
    receive(withCrc(bytes("010302FFFF")));
    ASSERT_TRUE(packet.ProcessResponse());
    EXPECT_EQ(packet.Values().first().toWord(), 65535);
    EXPECT_EQ(packet.Values().first().kind, TqnModbusValue::Unsigned16);

    prepareRead(1, 1000);
    receive(withCrc(bytes("01030442C80000")));
    ASSERT_TRUE(packet.ProcessResponse());
    EXPECT_FLOAT_EQ(packet.Values().first().toFloat(), 100.0f);

    // Six registers at an array register give three floats; the byte count 0x0C is 12.
    prepareRead(1, 1100, 6);
    receive(withCrc(bytes("01030C 3F800000 40000000 C0400000")));
    ASSERT_TRUE(packet.ProcessResponse());
    ASSERT_EQ(packet.Values().size(), 3);
    EXPECT_FLOAT_EQ(packet.Values().at(2).toFloat(), -3.0f);
}

TEST_F(PacketTest, FloatReadWithByteCountTwoYieldsNoValue)
{
    prepareRead(1, 1000);
    // A float answer with only two data bytes passes the frame checks but yields no value.
    receive(withCrc(bytes("0103024248")));
    EXPECT_TRUE(packet.ProcessResponse());
    EXPECT_TRUE(packet.Values().isEmpty());
}

TEST_F(PacketTest, TextIsTrimmedOfBlanksAndNuls)
{
    // The three payloads have trailing blanks, trailing NULs, and blanks and NULs on both sides of
    // "AB". Each must come out as "AB".
    const char *payloads[] = {"4142 2020 2020 2020 2020 2020 2020 2020", "4142 0000 0000 0000 0000 0000 0000 0000",
                              "2000 4142 2000 0020 0000 0000 0000 0000"};
    for (const char *payload : payloads) {
        SCOPED_TRACE(payload);
        prepareRead(1, 1010);
        receive(withCrc(bytes("010310") + bytes(payload)));
        ASSERT_TRUE(packet.ProcessResponse());
        ASSERT_EQ(packet.StringValues().size(), 1);
        EXPECT_EQ(packet.StringValues().first(), QStringLiteral("AB"));
    }
}

TEST_F(PacketTest, AsciiResponsesAreDecoded)
{
    prepareRead(1, 1000, 0, fkASCII);
    // The ASCII answer is checked and decoded to the same value as its RTU form.
    receive(asAscii(bytes("01030442C80000")));
    ASSERT_TRUE(packet.ProcessResponse());
    EXPECT_FLOAT_EQ(packet.Values().first().toFloat(), 100.0f);
}

TEST_F(PacketTest, MalformedAsciiFailsItsCheck)
{
    // Each case below breaks one property of this good frame. Each must be refused with MSG10,
    // logged exactly once.
    const QByteArray good = asAscii(bytes("01030442C80000"));
    const struct
    {
        const char *name;
        QByteArray frame;
    } cases[] = {
        {"lower-case digits", good.toLower()},
        {"missing colon", ';' + good.mid(1)},
        {"odd number of digits", good.left(good.size() - 2) + "0\r\n"},
        {"digit that is no digit", QByteArray(good).replace(3, 1, "G")},
        {"wrong LRC", good.left(good.size() - 4) + "00\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.reset();
        prepareRead(1, 1000, 0, fkASCII);
        receive(c.frame);
        EXPECT_FALSE(packet.ProcessResponse());
        EXPECT_TRUE(packet.Values().isEmpty());
        EXPECT_EQ(log.keys(), QStringList{QStringLiteral("MSG10")});
        EXPECT_EQ(log.additions(), 1);
    }
}

TEST_F(PacketTest, FailedChecksAreLoggedOnce)
{
    const struct
    {
        const char *name;
        QByteArray frame;
        const char *key;
    } cases[] = {
        {"bad CRC", bytes("01030442C800000000"), "MSG11"},
        {"other address", withCrc(bytes("02030442C80000")), "MSG60"},
        {"other function", withCrc(bytes("01040442C80000")), "MSG12"},
        {"byte count beyond the frame", withCrc(bytes("01030842C80000")), "Modbus response shorter than its byte count"},
        {"frame shorter than a header", bytes("0103"), "Modbus response too short"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.reset();
        prepareRead(1, 1000);
        receive(c.frame);
        EXPECT_FALSE(packet.ProcessResponse());
        EXPECT_TRUE(packet.Values().isEmpty());
        EXPECT_EQ(log.keys(), QStringList{QString::fromLatin1(c.key)});
        EXPECT_EQ(log.additions(), 1);
    }
}

TEST_F(PacketTest, WrongAddressAndFunctionNameTheRequest)
{
    // The log texts must name the request's address 7 and function 3, not those of the stray
    // answer.
    prepareRead(7, 1000);
    receive(withCrc(bytes("08030442C80000")));
    EXPECT_FALSE(packet.ProcessResponse());
    EXPECT_EQ(log.textOf(QStringLiteral("MSG60")), QStringLiteral("Response came from another device than address 7."));

    prepareRead(7, 1000);
    receive(withCrc(bytes("07040442C80000")));
    EXPECT_FALSE(packet.ProcessResponse());
    EXPECT_EQ(log.textOf(QStringLiteral("MSG12")), QStringLiteral("Function code mismatch: request 3, response 4."));
}

TEST_F(PacketTest, TextLongerThanItsRegisterFails)
{
    // Register 1200 holds two registers, that is 4 bytes, so a text of 6 bytes must be refused.
    prepareRead(1, 1200); // 2 registers
    receive(withCrc(bytes("010306414243444546")));
    EXPECT_FALSE(packet.ProcessResponse());
    EXPECT_TRUE(packet.StringValues().isEmpty());
    EXPECT_TRUE(log.hasKey(QStringLiteral("Modbus text response longer than its register")));
}

TEST_F(PacketTest, SixteenBitReadNeedsItsTwoDataBytes)
{
    prepareRead(1, 1002);
    // A byte count of 0 leaves no room for the two bytes of a 16-bit value.
    receive(withCrc(bytes("010300")));
    EXPECT_FALSE(packet.ProcessResponse());
    EXPECT_TRUE(packet.Values().isEmpty());
}

TEST_F(PacketTest, ExceptionCodesAreLoggedWithTheirArguments)
{
    const struct
    {
        int code;
        const char *key;
        const char *text;
    } cases[] = {
        {1, "MSG15", "Device exception 1, illegal function: function code 3 is not supported."},
        {2, "MSG16", "Device exception 2, illegal data address: register 1000."},
        {3, "MSG37", "Device exception 3, illegal data value read at device 9, register 1000."},
        {4, "MSG61", "Device exception 4, slave device failure at address 9."},
        {5, "MSG62", "Device exception 5, acknowledge: device 9 is processing a long command."},
        {6, "MSG63", "Device exception 6, slave device busy at address 9."},
        {7, "MSG64", "Device exception 7, negative acknowledge from device 9."},
        {8, "MSG65", "Device exception 8, memory parity error at device 9."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        log.reset();
        prepareRead(9, 1000);
        // Function 0x83 is the request's function 3 with the exception bit 0x80 set. The code byte
        // follows it.
        QByteArray pdu = bytes("0983");
        pdu += static_cast<char>(c.code);
        receive(withCrc(pdu));
        EXPECT_FALSE(packet.ProcessResponse());
        EXPECT_EQ(log.keys(), QStringList{QString::fromLatin1(c.key)});
        EXPECT_EQ(log.textOf(QString::fromLatin1(c.key)), QString::fromLatin1(c.text));
    }
    log.reset();
    prepareRead(9, 1000);
    // Code 0x0B is not among codes 1 to 8, and the test expects no log key for it.
    receive(withCrc(bytes("09830B")));
    EXPECT_FALSE(packet.ProcessResponse());
    EXPECT_TRUE(log.keys().isEmpty());
}

TEST_F(PacketTest, IllegalValueOfAWriteNamesTheValue)
{
    packet.setAddress(5);
    packet.setFunctionCode(16);
    packet.setStartingRegister(1000);
    packet.setNumberOfRegisters(2);
    packet.Values() = {TqnModbusValue::fromFloat(100.5f)};
    ASSERT_TRUE(packet.BuildRequest());
    receive(withCrc(bytes("059003")));
    EXPECT_FALSE(packet.ProcessResponse());
    // For a write, the exception text includes the value that was written.
    EXPECT_EQ(log.textOf(QStringLiteral("MSG37")),
              QStringLiteral("Device exception 3, illegal data value 100.5 at device 5, register 1000."));

    log.reset();
    // A count of 0 makes the packet size the text write from the RWS16 type of register 1010.
    packet.setNumberOfRegisters(0);
    packet.setStartingRegister(1010);
    packet.Values().clear();
    packet.StringValues() = {QStringLiteral("TAG-7")};
    ASSERT_TRUE(packet.BuildRequest());
    receive(withCrc(bytes("059003")));
    EXPECT_FALSE(packet.ProcessResponse());
    EXPECT_EQ(log.textOf(QStringLiteral("MSG37")),
              QStringLiteral("Device exception 3, illegal data value TAG-7 at device 5, register 1010."));
}

TEST_F(PacketTest, WritesOfEachKind)
{
    packet.setAddress(1);
    packet.setFunctionCode(16);

    packet.setStartingRegister(1002);
    packet.setNumberOfRegisters(1);
    packet.Values() = {TqnModbusValue::fromInteger(-1)};
    ASSERT_TRUE(packet.BuildRequest());
    EXPECT_EQ(packet.frame(), withCrc(bytes("0110 03EA 0001 02 FFFF")));
    EXPECT_EQ(packet.FrameLength(), 9);

    // text: padded with blanks to the register size, and the padded text kept; a text of two
    // registers is still a text, not the 4 bytes of a number
    packet.Values().clear();
    packet.setStartingRegister(1200);
    packet.setNumberOfRegisters(0);
    packet.StringValues() = {QStringLiteral("A")};
    ASSERT_TRUE(packet.BuildRequest());
    EXPECT_EQ(packet.frame(), withCrc(bytes("0110 04B0 0002 04 41202020")));
    // The packet keeps the padded text, so the caller sees what the device was sent.
    EXPECT_EQ(packet.StringValues().first(), QStringLiteral("A   "));
    // ... or cut to it
    packet.setNumberOfRegisters(0);
    packet.StringValues() = {QStringLiteral("ABCDEFG")};
    ASSERT_TRUE(packet.BuildRequest());
    // Seven characters are cut to the register's 4 bytes.
    EXPECT_EQ(packet.frame(), withCrc(bytes("0110 04B0 0002 04 41424344")));

    packet.StringValues().clear();
    packet.setStartingRegister(1100);
    packet.setNumberOfRegisters(4);
    // An array write with four registers carries two floats, so the byte count is 8 and
    // FrameLength is 7 + 8 = 15.
    packet.setArrayWrite(true);
    packet.Values() = {TqnModbusValue::fromFloat(1.0f), TqnModbusValue::fromFloat(-2.0f)};
    ASSERT_TRUE(packet.BuildRequest());
    EXPECT_EQ(packet.frame(), withCrc(bytes("0110 044C 0004 08 3F800000 C0000000")));
    EXPECT_EQ(packet.FrameLength(), 15);

    packet.setFrameKind(fkASCII);
    ASSERT_TRUE(packet.BuildRequest());
    // Four registers are 16 hex digits. The 19 is the colon, 16 digits for the 7 header bytes and
    // the LRC, and CR LF.
    EXPECT_EQ(packet.PacketSize(), 4 * 4 + 19);
    EXPECT_EQ(packet.frame(), asAscii(bytes("0110 044C 0004 08 3F800000 C0000000")));
}

TEST_F(PacketTest, RequestsThatCannotBeBuiltAreRefused)
{
    const struct
    {
        const char *name;
        quint8 function;
        quint16 reg;
        quint16 count;
        TqnFrameKind kind;
    } cases[] = {
        {"unsupported function", 4, 1000, 2, fkRTU},
        {"register not in the definition", 3, 4242, 0, fkRTU},
        {"read of a register the response cannot be decoded for", 3, 4242, 2, fkRTU},
        {"size that is not a number", 3, 1300, 0, fkRTU},
        {"byte count beyond one byte", 3, 1000, 128, fkRTU},
        {"ASCII response beyond the buffer", 3, 1000, 126, fkASCII},
        {"ASCII write beyond the buffer", 16, 1000, 124, fkASCII},
        {"write without a value", 16, 1000, 2, fkRTU},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        packet.setFunctionCode(c.function);
        packet.setStartingRegister(c.reg);
        packet.setNumberOfRegisters(c.count);
        packet.setFrameKind(c.kind);
        packet.setArrayWrite(false);
        packet.Values().clear();
        packet.StringValues().clear();
        // The ASCII write case gets a value, so it fails on its size and not on a missing value.
        if (c.count == 124)
            packet.StringValues() = {QStringLiteral("x")};
        EXPECT_FALSE(packet.BuildRequest());
        EXPECT_FALSE(packet.errorString().isEmpty());
    }
    // the largest ASCII read still fits
    packet.setFunctionCode(3);
    packet.setFrameKind(fkASCII);
    packet.setNumberOfRegisters(125);
    packet.setStartingRegister(1000);
    EXPECT_TRUE(packet.BuildRequest());
    EXPECT_EQ(log.additions(), 0); // refusing is the caller's to log
}

// Only register 1200 and the identity register 616 take a text. Every number register must refuse
// it, and leave an error string behind.
TEST_F(PacketTest, TextIsWrittenOnlyToTextRegisters)
{
    // a text sized by the register's type: a number register would take the text's bytes
    const struct
    {
        quint16 reg;
        bool built;
    } cases[] = {{1000, false}, {1002, false}, {1003, false}, {1004, false}, {1200, true}, {616, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reg);
        packet.setFunctionCode(16);
        packet.setStartingRegister(c.reg);
        packet.setNumberOfRegisters(0);
        packet.setArrayWrite(false);
        packet.Values().clear();
        packet.StringValues() = {QStringLiteral("AB")};
        EXPECT_EQ(packet.BuildRequest(), c.built);
        EXPECT_EQ(packet.errorString().isEmpty(), c.built);
    }
}

TEST_F(PacketTest, PutBytesStaysInsideTheBuffer)
{
    const QByteArray data(16, 'x');
    // Sixteen bytes ending exactly at the buffer end fit. Starting one byte later, or at a
    // negative offset, is refused.
    EXPECT_TRUE(packet.PutBytes(TqnModbusPacket::kBufferSize - 16, 16, data.constData()));
    EXPECT_FALSE(packet.PutBytes(TqnModbusPacket::kBufferSize - 15, 16, data.constData()));
    EXPECT_FALSE(packet.PutBytes(-1, 1, data.constData()));
    // A packet size above the buffer is clamped to kBufferSize.
    packet.setPacketSize(10000);
    EXPECT_EQ(packet.PacketSize(), TqnModbusPacket::kBufferSize);
}

} // namespace
