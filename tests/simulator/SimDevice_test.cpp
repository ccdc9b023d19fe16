// SPDX-License-Identifier: GPL-2.0-or-later
// Answers of one simulated device to function 3 and 16 requests, on a small register map that
// has each kind of register the device distinguishes.
#include "simulator/SimBus.h"
#include "simulator/SimDevice.h"

#include "comms/ModbusChecksum.h"

#include <gtest/gtest.h>

namespace {
// Builds one register for the map. The command flag is set only when the register is not writable
// and RegisterMemory::isCommandRegister accepts its name. A range such as "40 to 47" is parsed
// into low and high, and hasRange marks that the device should check them.
SimRegister reg(quint16 number, const char *name, char type, quint16 words, bool writable, const char *range = nullptr)
{
    SimRegister r;
    r.number = number;
    r.name = QString::fromLatin1(name);
    r.type = QChar::fromLatin1(type);
    r.words = words;
    r.writable = writable;
    // This is how NORM_DIG_CMD, registered as read-only, still accepts the function 16 write in
    // the cases below, while eng_posn is refused.
    r.command = !writable && RegisterMemory::isCommandRegister(r.name);
    if (range) {
        r.hasRange = true;
        sscanf(range, "%lf to %lf", &r.low, &r.high);
    }
    return r;
}

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Each test gets a fresh device whose memory holds the map below.
class SimDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterMemory &m = device.memory();
        // Registers 10 and 11 are adjacent, so a single read can cover both. Register 12 is left
        // undefined so that reads and writes can run into a gap.
        ASSERT_TRUE(m.addRegister(reg(10, "UNIT_Ppro", 'W', 1, true, "40 to 47"), QStringLiteral("40")));
        ASSERT_TRUE(m.addRegister(reg(11, "OFFSET", 'I', 1, true, "-100 to 100"), QStringLiteral("-5")));
        // A float takes two words, 20 and 21. Starting a write at 21 therefore lands inside a
        // span.
        ASSERT_TRUE(m.addRegister(reg(20, "SUPPLY_PRESS", 'F', 2, true, "0 to 150"), QStringLiteral("60")));
        // A measured value: read-only and not a command register, so writing it gives exception 3.
        ASSERT_TRUE(m.addRegister(reg(22, "eng_posn", 'F', 2, false), QStringLiteral("12.5")));
        ASSERT_TRUE(m.addRegister(reg(24, "NORM_DIG_CMD", 'W', 1, false), QStringLiteral("1000")));
        // A 24-word array that starts with no value text. Its first float reads as zero.
        ASSERT_TRUE(m.addRegister(reg(30, "packet_Ptop", 'F', 24, false), QString()));
        // Three tag registers with the same text. Only TAG_NO (1266) is writable. The tag test
        // checks which of the others follow it.
        ASSERT_TRUE(m.addRegister(reg(600, "COMPAT_TAG", 'S', 8, false), QStringLiteral("FV-1")));
        ASSERT_TRUE(m.addRegister(reg(616, "TAG_OLD", 'S', 8, false), QStringLiteral("FV-1")));
        ASSERT_TRUE(m.addRegister(reg(1266, "TAG_NO", 'S', 8, true), QStringLiteral("FV-1")));
    }
    SimDevice device;
};
} // namespace

TEST_F(SimDeviceTest, AnswersReadsAndWritesLikeARealSlave)
{
    struct Case
    {
        const char *name;
        QByteArray request;
        QByteArray answer;
    };
    // Requests and answers are PDUs without address or checksum. Examples: 0x0028 is 40 and 0xFFFB
    // is -5. 0x42700000 is 60.0 and 0x42480000 is 50.0. 0x43480000 is 200, above the range of 150.
    // 0x0030 is 48, above 47. 0xFF00 is -256, below -100. 0x0268 is 616 and 0x0258 is 600. 0x7E is
    // 126, one register more than a read may ask for. Exceptions set the top bit of the function:
    // 0x83 and 0x90 followed by code 1, 2 or 3.
    const Case cases[] = {
        {"word", hex("03000A0001"), hex("03020028")},
        {"signed integer", hex("03000B0001"), hex("0302FFFB")},
        {"float high word first", hex("0300140002"), hex("030442700000")},
        {"word and integer in one read", hex("03000A0002"), hex("03040028FFFB")},
        {"tag text", hex("0302680008"), hex("0310") + QByteArray("FV-1").leftJustified(16, ' ')},
        {"write a float in range", hex("10001400020442480000"), hex("1000140002")},
        {"write a command register", hex("10001800010207D0"), hex("1000180001")},
        {"other function", hex("0400000001"), hex("8401")},
        {"read across a gap", hex("03000A0003"), hex("8302")},
        {"read of an unknown register", hex("0300000001"), hex("8302")},
        {"read of 126 registers", hex("030000007E"), hex("8303")},
        {"write beyond a span", hex("10000B000204000500FF"), hex("9002")},
        {"write half a float", hex("1000150001020000"), hex("9002")},
        {"write a measured value", hex("10001600020442480000"), hex("9003")},
        {"write a word out of range", hex("10000A0001020030"), hex("9003")},
        {"write an integer out of range", hex("10000B000102FF00"), hex("9003")},
        {"write a float out of range", hex("10001400020443480000"), hex("9003")},
        {"write NaN", hex("1000140002047FC00000"), hex("9003")},
        {"byte count does not match", hex("10000A000104002800FF"), hex("9003")},
        {"write a read-only text", hex("100258000810") + QByteArray(16, 'X'), hex("9003")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the hex forms makes a failed case print readable bytes. SCOPED_TRACE names the
        // case.
        EXPECT_EQ(device.handle(c.request).toHex(), c.answer.toHex());
    }
    // The cases run in order on one device, so the earlier successful writes show here: 50.0 went
    // to SUPPLY_PRESS and 0x07D0 = 2000 to NORM_DIG_CMD.
    EXPECT_FLOAT_EQ(device.memory().number(QStringLiteral("SUPPLY_PRESS")), 50.0f);
    EXPECT_EQ(device.memory().number(QStringLiteral("NORM_DIG_CMD")), 2000);
    EXPECT_EQ(device.memory().number(QStringLiteral("UNIT_Ppro")), 40) << "a refused write changes nothing";
}

TEST_F(SimDeviceTest, ArraysTakeWholeFloatsFromTheirStart)
{
    // The configuration transfer reads and writes only the first float of an array register.
    EXPECT_EQ(device.handle(hex("03001E0002")).toHex(), hex("030400000000").toHex());
    // Reading all 24 words of register 30 gives function, byte count and 48 data bytes.
    EXPECT_EQ(device.handle(hex("03001E0018")).size(), 2 + 48);
    EXPECT_EQ(device.handle(hex("03001F0002")).size(), 2 + 4) << "a read may start anywhere in a span";
}

TEST_F(SimDeviceTest, ANewTagShowsInBothTagRegisters)
{
    const QByteArray text = QByteArray("PV-2044").leftJustified(16, ' ');
    // 0x04F2 is 1266 (TAG_NO): 8 words and a byte count of 0x10 = 16, space-padded like the stored
    // tags. The answer echoes address and count.
    ASSERT_EQ(device.handle(hex("1004F2000810") + text).toHex(), hex("1004F20008").toHex());
    EXPECT_EQ(device.tag(), QStringLiteral("PV-2044"));
    // TAG_OLD takes the new text along with TAG_NO. COMPAT_TAG keeps "FV-1".
    EXPECT_EQ(device.memory().text(QStringLiteral("TAG_OLD")), QStringLiteral("PV-2044"));
    EXPECT_EQ(device.memory().text(QStringLiteral("TAG_NO")), QStringLiteral("PV-2044"));
    EXPECT_EQ(device.memory().text(QStringLiteral("COMPAT_TAG")), QStringLiteral("FV-1"));
}

TEST(SimBusTest, OnlyTheAddressedDeviceAnswersAndFaultsApply)
{
    // Two devices hold 20 and 50 in register 10 (their address times ten). Answers 0x14 and 0x32
    // therefore show which device replied.
    SimBus bus(SimFraming::Rtu, 7);
    for (quint8 a : {2, 5}) {
        auto d = std::make_unique<SimDevice>();
        ASSERT_TRUE(d->memory().addRegister(reg(10, "UNIT_Ppro", 'W', 1, true, "0 to 65535"), QString::number(a * 10)));
        d->setAddress(a);
        ASSERT_TRUE(bus.addDevice(std::move(d)));
    }
    SlaveFramer rtu(SimFraming::Rtu);
    // Sends a read of register 10 to one address as an RTU frame and joins all timed pieces the
    // bus returns into one byte string.
    auto ask = [&](quint8 address) {
        QByteArray adu(1, static_cast<char>(address));
        adu += hex("03000A0001");
        QByteArray all;
        for (const TimedBytes &t : bus.receive(rtu.encode(adu)))
            all += t.bytes;
        return all;
    };
    EXPECT_EQ(ask(2), rtu.encode(hex("0203020014")));
    EXPECT_EQ(ask(5), rtu.encode(hex("0503020032")));
    // No device sits at address 3, so nothing comes back.
    EXPECT_TRUE(ask(3).isEmpty());

    bus.faults().silent = true;
    EXPECT_TRUE(ask(2).isEmpty());
    // Assigning a default SimFaults clears every fault before the next check.
    bus.faults() = SimFaults{};

    // Broadcast writes reach every device and are not answered.
    EXPECT_TRUE(bus.receive(rtu.encode(hex("0010000A0001020063"))).isEmpty());
    // Address 0 in the request makes it a broadcast; 0x63 = 99 reaches both devices.
    EXPECT_EQ(bus.device(2)->memory().number(QStringLiteral("UNIT_Ppro")), 99);
    EXPECT_EQ(bus.device(5)->memory().number(QStringLiteral("UNIT_Ppro")), 99);

    // A corrupted answer always fails its check; a dropped request gets none.
    bus.faults().corrupt = 1.0;
    for (int i = 0; i < 20; ++i) {
        const QByteArray a = ask(2);
        // Address, function, byte count, two data bytes and a two-byte CRC make 7 bytes.
        // Corruption keeps the length.
        ASSERT_EQ(a.size(), 7);
        // A CRC taken over a frame including its own intact CRC gives 0, so a non-zero result
        // shows the damage.
        EXPECT_NE(ModbusChecksum::crc16(a), 0);
    }
    bus.faults() = SimFaults{};
    bus.faults().drop = 0.3;
    int answered = 0;
    for (int i = 0; i < 200; ++i)
        answered += ask(5).isEmpty() ? 0 : 1;
    // With a drop probability of 0.3, about 140 of 200 requests should be answered. These bounds
    // leave room for chance.
    EXPECT_GT(answered, 100);
    EXPECT_LT(answered, 180);
}

TEST(SimBusTest, PacingSpacesTheAnswerByItsWireTime)
{
    SimBus bus(SimFraming::Rtu);
    auto d = std::make_unique<SimDevice>();
    ASSERT_TRUE(d->memory().addRegister(reg(10, "UNIT_Ppro", 'W', 1, true, "0 to 65535"), QStringLiteral("1")));
    d->setAddress(1);
    ASSERT_TRUE(bus.addDevice(std::move(d)));
    bus.setPacing(true, 9600);
    bus.faults().delayMs = 10;
    const QList<TimedBytes> out = bus.receive(SlaveFramer(SimFraming::Rtu).encode(hex("0103000A0001")));
    // One TimedBytes per byte of the 7-byte answer.
    ASSERT_EQ(out.size(), 7);
    const qint64 c = bus.charTimeUs(); // 11 bits at 9600 baud
    // 11 bits at 9600 baud is 1145.8 microseconds, which appears here as 1146.
    EXPECT_EQ(c, 1146);
    // 10 ms delay, then the 8-byte request and the 3.5 character gap, then one char per byte.
    EXPECT_EQ(out.first().dueUs, 10000 + 8 * c + c * 7 / 2 + c);
    for (int i = 1; i < out.size(); ++i)
        EXPECT_EQ(out[i].dueUs - out[i - 1].dueUs, c);
}

TEST_F(SimDeviceTest, AutomaticPositionerTuningRunsAndCompletes)
{
    RegisterMemory &m = device.memory();
    ASSERT_TRUE(m.addRegister(reg(19, "calibration_reg", 'W', 1, false), QStringLiteral("0")));
    ASSERT_TRUE(m.addRegister(reg(60, "GAIN_BASIC", 'W', 1, true, "0 to 20000"), QStringLiteral("1000")));
    ASSERT_TRUE(m.addRegister(reg(61, "GAIN_STATIC", 'W', 1, true, "0 to 20000"), QStringLiteral("800")));
    ASSERT_TRUE(m.addRegister(reg(62, "GAIN_ERROR", 'W', 1, true, "0 to 65535"), QStringLiteral("0")));
    ASSERT_TRUE(m.addRegister(reg(1083, "AUTO_TUNE_ENABLE", 'W', 1, true, "0 to 1"), QStringLiteral("0")));
    ASSERT_TRUE(m.addRegister(reg(1084, "TUNE_SW_POSITION", 'W', 1, true, "0 to 7"), QStringLiteral("7")));
    // Sets the device clock to the start, so the later advanceTo calls measure the run from the
    // write.
    device.advanceTo(0);
    // 0x13 is register 19 (calibration_reg). Writing 3 starts the tuning. QByteArray::fromHex
    // skips the space.
    ASSERT_EQ(device.handle(hex("10001300010200 03")).toHex(), hex("1000130001").toHex());
    device.advanceTo(1000);
    EXPECT_EQ(m.number(QStringLiteral("calibration_reg")), 3) << "still running";
    device.advanceTo(5000);
    EXPECT_EQ(m.number(QStringLiteral("calibration_reg")), 0);
    EXPECT_EQ(m.number(QStringLiteral("AUTO_TUNE_ENABLE")), 1);
    // The result depends on TUNE_SW_POSITION 7, set above.
    EXPECT_EQ(m.number(QStringLiteral("GAIN_BASIC")), 7020); // letter "H": 35 % above the base
    EXPECT_EQ(m.number(QStringLiteral("GAIN_STATIC")), 5265);
    EXPECT_EQ(m.number(QStringLiteral("GAIN_ERROR")), 13500);

    // An abort (65535 or 0 written while running) leaves 65535 and the gains as they were.
    ASSERT_EQ(device.handle(hex("10001300010200 03")).toHex(), hex("1000130001").toHex());
    ASSERT_EQ(device.handle(hex("10001300010200 00")).toHex(), hex("1000130001").toHex());
    // Writing 3 and then 0 is the abort case: the register shows 65535.
    EXPECT_EQ(m.number(QStringLiteral("calibration_reg")), 65535);
    m.setNumber(QStringLiteral("GAIN_BASIC"), 1234);
    device.advanceTo(20000);
    // The gain was set by hand after the abort. It is unchanged at 20000, so the aborted run wrote
    // no gains.
    EXPECT_EQ(m.number(QStringLiteral("GAIN_BASIC")), 1234);
    // Writing 0 while idle does nothing.
    ASSERT_EQ(device.handle(hex("10001300010200 00")).toHex(), hex("1000130001").toHex());
    device.advanceTo(30000);
    // The idle write leaves 0, not the abort value 65535.
    EXPECT_EQ(m.number(QStringLiteral("calibration_reg")), 0);
}
