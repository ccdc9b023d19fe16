// SPDX-License-Identifier: GPL-2.0-or-later
// Modbus port transactions against a scripted device on an in-process link: retries, time-outs,
// exceptions, checks, line and serial-layer errors, typed operations, the inter-frame gap and
// the frame trace.
#include "LogCapture.h"
#include "TypeTable.h"
#include "ScriptedDevice.h"

#include "comms/TqnModbusPort.h"
#include "foundation/TextFile.h"

#include <QMap>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using Action = ScriptedDevice::Action;

/// Short response time-out for tests that wait for silence, in ms.
constexpr quint32 kShortTimeout = 40;

// Each test gets a fresh port on an in-process link to the scripted device. With nothing scripted,
// the device answers from its register map. Each test scripts only the steps that should
// misbehave.
class PortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Register numbers the port may address and their data type codes. A register missing from
        // this map is refused before anything is sent.
        types = {{1000, QStringLiteral("RWF04")}, {1002, QStringLiteral("RWI02")},
                 {1003, QStringLiteral("RWW02")}, {1010, QStringLiteral("RWS16")},
                 {1100, QStringLiteral("RWF48")}, {1200, QStringLiteral("RWS04")}};
        // The port takes ownership of the link, so a raw pointer is kept for tests that must call
        // the link directly.
        auto owned = std::make_unique<InProcessLink>(&device);
        link = owned.get();
        port.setLink(std::move(owned));
        port.setComNumber(3);
        // The setters run before Open, so the opened port starts with these settings.
        port.setBaud(115200); // no inter-frame gap unless a test asks for one
        port.setDeviceAddress(1);
        // Three retries means up to four requests per transaction.
        port.setRetryCount(3);
        port.setWaitForResponseTime(500);
        port.setRegisterTypeSource(typeSourceOf(types));
        ASSERT_TRUE(port.Open());
        device.setFloat(1000, 0x42C80000); // 100.0
        // All sixteen bits set, so a signed read gives -1 and an unsigned read gives 65535.
        device.registers[1002] = 0xFFFF;
        device.registers[1003] = 0xFFFF;
    }

    void useAscii()
    {
        device.setAscii(true);
        // The device and the port's packet must both switch to ASCII, or neither side would
        // understand the other's frames.
        port.Packet()->setFrameKind(fkASCII);
    }

    // Builds the key under which the log stores a failed operation: the message, then "in", then
    // the class name followed by the operation's label.
    static QString readKey(const QString &message, const char *operation)
    {
        // the log keeps every entry on one line
        return TextFile::oneLine(message + QStringLiteral("\r\nin\r\nTqnModbusPort") + QLatin1String(operation));
    }

    LogCapture log;
    QMap<quint16, QString> types;
    ScriptedDevice device;
    InProcessLink *link = nullptr;
    TqnModbusPort port;
};

// With three retries, a silent device gets four requests. Each attempt adds a time-out entry and a
// repeat entry, and the read adds its own, which makes nine log additions. The caller's value is
// left untouched.
TEST_F(PortTest, NoAnswerIsRetriedAndLoggedPerAttempt)
{
    port.setWaitForResponseTime(kShortTimeout);
    device.script(QList<ScriptedDevice::Step>(4, {Action::Silent}));
    double value = 7;
    EXPECT_FALSE(port.ReadFloat(1000, value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(device.requests.size(), 4);
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_EQ(port.State(), tsDone);
    // one line per key; four MSG07, four MSG08 and the read's own entry were added
    EXPECT_EQ(log.keys(), (QStringList{QStringLiteral("MSG07"), QStringLiteral("MSG08"),
                                       readKey(QStringLiteral("No value read from register 1000"), " Read float")}));
    EXPECT_EQ(log.additions(), 9);
    EXPECT_EQ(log.textOf(QStringLiteral("MSG07")),
              QStringLiteral("No response from the device on COM3: response time-out."));
    // every attempt sent the same frame
    for (const QByteArray &request : device.requests)
        EXPECT_EQ(request, device.requests.first());
}

// Nine additions for four attempts fall to three for one.
TEST_F(PortTest, RetryCountZeroSendsOnce)
{
    port.setRetryCount(0);
    port.setWaitForResponseTime(kShortTimeout);
    device.script({{Action::Silent}});
    double value = 0;
    EXPECT_FALSE(port.ReadFloat(1000, value));
    EXPECT_EQ(device.requests.size(), 1);
    EXPECT_EQ(log.additions(), 3);
}

// The script runs out after one silent step, so the retry gets a normal answer. A success that
// needed a retry is weak, and the next clean transaction is strong again.
TEST_F(PortTest, AnswerOnTheSecondTryIsWeak)
{
    port.setWaitForResponseTime(kShortTimeout);
    device.script({{Action::Silent}});
    double value = 0;
    EXPECT_TRUE(port.ReadFloat(1000, value));
    EXPECT_DOUBLE_EQ(value, 100.0);
    EXPECT_EQ(port.Health(), thWeak);
    EXPECT_EQ(device.requests.size(), 2);

    EXPECT_TRUE(port.ReadFloat(1000, value));
    EXPECT_EQ(port.Health(), thStrong);
}

// An exception answer is retried and logged under its own key, not under the time-out key.
TEST_F(PortTest, ExceptionIsRetriedLikeATimeOut)
{
    port.setRetryCount(2);
    device.script(QList<ScriptedDevice::Step>(3, {Action::Exception, 2}));
    double value = 0;
    EXPECT_FALSE(port.ReadFloat(1000, value));
    EXPECT_EQ(device.requests.size(), 3);
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG16")));
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG08")));
    EXPECT_FALSE(log.hasKey(QStringLiteral("MSG07")));

    // The requests are cleared so the count covers only the second read, where one exception is
    // followed by a normal answer.
    device.requests.clear();
    device.script({{Action::Exception, 6}});
    EXPECT_TRUE(port.ReadFloat(1000, value));
    EXPECT_EQ(port.Health(), thWeak);
    EXPECT_EQ(device.requests.size(), 2);
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG63")));
}

// In ASCII, the exception code arrives as hex digits, so it must be recognised from the text.
TEST_F(PortTest, AsciiExceptionIsRecognisedByItsFunctionDigit)
{
    useAscii();
    port.setRetryCount(1);
    device.script(QList<ScriptedDevice::Step>(2, {Action::Exception, 4}));
    quint16 word = 0;
    EXPECT_FALSE(port.ReadWord(1003, word));
    EXPECT_EQ(device.requests.size(), 2);
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG61")));
}

// A reply that arrives but fails a check ends the transaction at once. There is one request and no
// repeat entry, and the read's own entry is logged last.
TEST_F(PortTest, FailedCheckEndsTheTransactionWithoutRetry)
{
    const struct
    {
        const char *name;
        Action action;
        const char *key;
    } cases[] = {
        {"bad CRC", Action::BadCheck, "MSG11"},
        {"other address", Action::WrongAddress, "MSG60"},
        {"other function", Action::WrongFunction, "MSG12"},
    };
    // The log and the request list are reset so each case counts from zero.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.reset();
        device.requests.clear();
        device.script({{c.action}});
        double value = 0;
        EXPECT_FALSE(port.ReadFloat(1000, value));
        EXPECT_EQ(device.requests.size(), 1);
        EXPECT_EQ(port.Health(), thDead);
        EXPECT_TRUE(log.hasKey(QString::fromLatin1(c.key)));
        EXPECT_FALSE(log.hasKey(QStringLiteral("MSG08")));
        EXPECT_TRUE(log.keys().last().endsWith(QStringLiteral(" Read float")));
    }
}

// An ASCII frame failing its longitudinal check is logged under a different key from the RTU CRC
// failure.
TEST_F(PortTest, AsciiBadLrcIsNotRetried)
{
    useAscii();
    device.script({{Action::BadCheck}});
    qint32 value = 0;
    EXPECT_FALSE(port.ReadInteger(1002, value));
    EXPECT_EQ(device.requests.size(), 1);
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG10")));
}

// A write is also judged by its response's check. A failed check marks the port dead, even though
// the device got the request.
TEST_F(PortTest, WriteWhoseResponseFailsItsCheckFails)
{
    device.script({{Action::BadCheck}});
    EXPECT_FALSE(port.WriteFloat(1000, 5.0f));
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_EQ(device.requests.size(), 1);
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG11")));
}

// The response must repeat the request's register and count. Any other answer fails the write.
TEST_F(PortTest, WriteAnsweredForAnotherRegisterFails)
{
    device.script({{Action::WrongEcho}});
    EXPECT_FALSE(port.WriteFloat(1000, 5.0f));
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_TRUE(log.hasKey(QStringLiteral("Modbus write response does not echo its request")));
}

TEST_F(PortTest, NanReadsAsOne)
{
    // These three bit patterns are all NaNs under IEEE 754: a quiet NaN, a signalling NaN, and all
    // ones. Each must read as 1.0 rather than fail.
    for (const quint32 bits : {0x7FC00000u, 0x7F800001u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bits);
        device.setFloat(1000, bits);
        double value = 0;
        EXPECT_TRUE(port.ReadFloat(1000, value));
        EXPECT_EQ(value, 1.0);
    }
    device.setFloat(1000, 0x7F800000u); // infinity is a number
    double value = 0;
    EXPECT_TRUE(port.ReadFloat(1000, value));
    EXPECT_TRUE(std::isinf(value));
}

TEST_F(PortTest, SixteenBitValuesAreSignedOrUnsigned)
{
    qint32 integer = 0;
    quint16 word = 0;
    EXPECT_TRUE(port.ReadInteger(1002, integer));
    EXPECT_EQ(integer, -1);
    EXPECT_TRUE(port.ReadWord(1003, word));
    EXPECT_EQ(word, 65535);
    // the operation decides the sign, a 16-bit register of either letter serves both
    EXPECT_TRUE(port.ReadWord(1002, word));
    EXPECT_EQ(word, 65535);
}

// A register's type must fit the operation. A float read of a 16-bit register fails and logs a
// type-specific message.
TEST_F(PortTest, MismatchedReadAnswersFalse)
{
    double value = 0;
    EXPECT_FALSE(port.ReadFloat(1002, value)); // integer register read as float
    EXPECT_TRUE(log.hasKey(readKey(QStringLiteral("No float read from register 1002"), " Read float")));
    qint32 integer = 0;
    EXPECT_FALSE(port.ReadInteger(1000, integer));
    QString text;
    EXPECT_FALSE(port.ReadString(1002, text)); // one register of "I" decodes as a number
}

TEST_F(PortTest, StringsAndArrays)
{
    // Register 1010 holds sixteen bytes. The trailing NULs are stripped from the text the read
    // returns.
    device.setText(1010, "Nemorak 3\0\0\0\0\0\0\0");
    QString text;
    EXPECT_TRUE(port.ReadString(1010, text));
    EXPECT_EQ(text, QStringLiteral("Nemorak 3"));
    // The read asks for all eight registers of the string at once.
    EXPECT_EQ(device.requests.last(), QByteArray::fromHex("010303F20008"));

    device.setText(600, "01.10           ");
    // The trailing spaces are stripped as well.
    EXPECT_TRUE(port.ReadString(600, text)); // identity register: 8 registers without a definition
    EXPECT_EQ(text, QStringLiteral("01.10"));

    EXPECT_TRUE(port.WriteString(1010, QStringLiteral("TAG-1")));
    // A short string is padded with spaces to the register's full length.
    EXPECT_EQ(device.text(1010, 8), QByteArray("TAG-1           "));

    const QList<float> out{1.5f, -2.25f, 3.0f};
    EXPECT_TRUE(port.WriteArray(1100, out, 3));
    // Three floats take six registers and twelve data bytes in the write request.
    EXPECT_EQ(device.requests.last().mid(4, 3), QByteArray::fromHex("00060C"));
    QList<float> in{9.0f};
    EXPECT_TRUE(port.ReadArray(1100, 3, in));
    // ReadArray appends to the list it is given, so the 9.0 already there stays first.
    EXPECT_EQ(in, (QList<float>{9.0f, 1.5f, -2.25f, 3.0f}));

    // a count that is not the list's is refused before anything is sent
    const qsizetype sent = device.requests.size();
    EXPECT_FALSE(port.WriteArray(1100, out, 4));
    EXPECT_TRUE(port.RequestRefused());
    EXPECT_EQ(device.requests.size(), sent);
}

TEST_F(PortTest, WritesOfNumbers)
{
    // The frame shows the float's four bytes in big-endian word order after the register, count
    // and byte count.
    EXPECT_TRUE(port.WriteFloat(1000, 100.0f));
    EXPECT_EQ(device.requests.last(), QByteArray::fromHex("011003E800020442C80000"));
    EXPECT_TRUE(port.WriteInteger(1002, -2));
    EXPECT_EQ(device.registers.value(1002), 0xFFFE);
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
    EXPECT_TRUE(port.WriteInteger(1002, 0x12345));
    EXPECT_EQ(device.registers.value(1002), 0x2345);
    // 40000 exceeds the signed 16-bit range, but a word write stores it unchanged.
    EXPECT_TRUE(port.WriteWord(1003, 40000));
    EXPECT_EQ(device.registers.value(1003), 40000);
    EXPECT_EQ(port.Health(), thStrong);
}

// A register that has no type is refused before a frame is built. The log names the register as
// given, so -1 appears as -1.
TEST_F(PortTest, RegisterNotInTheDefinitionIsNotSent)
{
    double value = 0;
    EXPECT_FALSE(port.ReadFloat(4242, value));
    EXPECT_FALSE(port.ReadFloat(-1, value));
    EXPECT_FALSE(port.WriteString(4242, QStringLiteral("x")));
    EXPECT_TRUE(device.requests.isEmpty());
    EXPECT_TRUE(port.RequestRefused());
    EXPECT_TRUE(log.hasKey(readKey(QStringLiteral("Register 4242 is not in the device definition"), " Read float")));
    EXPECT_TRUE(log.hasKey(readKey(QStringLiteral("Register -1 is not in the device definition"), " Read float")));
    EXPECT_TRUE(log.hasKey(readKey(QStringLiteral("Register 4242 is not in the device definition"), " Write string")));
}

// The response time-out limits the whole answer, not each wait. A head at 100 ms and the rest 120
// ms later make 220 ms, which exceeds the 150 ms limit.
TEST_F(PortTest, TimeOutBoundsHeadAndRestTogether)
{
    port.setRetryCount(0);
    port.setWaitForResponseTime(150);
    // head well within the time-out, the rest after it: each wait alone would fit
    device.script({{Action::Split, 0, 100, 120}});
    double value = 0;
    EXPECT_FALSE(port.ReadFloat(1000, value));
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG07")));

    log.reset();
    // A head at 10 ms and the rest 10 ms later finish well inside the time-out.
    device.script({{Action::Split, 0, 10, 10}});
    EXPECT_TRUE(port.ReadFloat(1000, value));
    EXPECT_EQ(port.Health(), thStrong);
}

// Each line error code maps to a key and the transaction is retried. Code 9 has no key of its own,
// so only the repeat entry is logged. After the successful retry, the line error code reads 0.
TEST_F(PortTest, LineErrorsMapToTheirKeysAndAreRetried)
{
    const struct
    {
        int code;
        const char *key;
    } cases[] = {{1, "MSG66"}, {2, "MSG67"}, {5, "MSG70"}, {8, "MSG73"}, {9, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        log.reset();
        device.requests.clear();
        device.script({{Action::LineError, c.code}});
        quint16 word = 0;
        EXPECT_TRUE(port.ReadWord(1003, word)); // the retry gets through
        EXPECT_EQ(port.Health(), thWeak);
        EXPECT_EQ(device.requests.size(), 2);
        EXPECT_EQ(port.LineErrorCode(), 0);
        QStringList expected;
        if (c.key)
            expected << QString::fromLatin1(c.key);
        expected << QStringLiteral("MSG08");
        EXPECT_EQ(log.keys(), expected);
    }
    EXPECT_EQ(log.textOf(QStringLiteral("MSG08")), QStringLiteral("Request repeated after a failed transaction."));
}

// Closing the port makes the serial layer fail. That failure is logged under its own error text,
// is not repeated, and sends nothing.
TEST_F(PortTest, SerialLayerErrorIsNotRetried)
{
    port.Close();
    quint16 word = 0;
    EXPECT_FALSE(port.ReadWord(1003, word));
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_EQ(port.State(), tsDone);
    EXPECT_FALSE(port.LastError().isEmpty());
    EXPECT_TRUE(log.hasKey(port.LastError()));
    EXPECT_FALSE(log.hasKey(QStringLiteral("MSG08")));
    EXPECT_TRUE(device.requests.isEmpty());
    EXPECT_FALSE(port.WriteWord(1003, 1));
}

// The port reports the link's open failure text unchanged through LastError.
TEST_F(PortTest, OpenFailureIsReported)
{
    auto owned = std::make_unique<InProcessLink>(&device);
    owned->setOpenFailure(QStringLiteral("Cannot open COM3"));
    port.setLink(std::move(owned));
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.LastError(), QStringLiteral("Cannot open COM3"));
}

// The address source is asked on each transaction, so changing the captured variable redirects the
// next request without another setter call.
TEST_F(PortTest, DeviceAddressComesFromItsSource)
{
    int address = 1;
    port.setDeviceAddressSource([&address] { return address; });
    quint16 word = 0;
    EXPECT_TRUE(port.ReadWord(1003, word));
    address = 2; // the device answers only address 1
    port.setRetryCount(0);
    port.setWaitForResponseTime(kShortTimeout);
    EXPECT_FALSE(port.ReadWord(1003, word));
    // The first byte of an RTU request is the device address.
    EXPECT_EQ(static_cast<quint8>(device.requests.last().at(0)), 2);
}

// Each expected gap is 11 bits times 3.5 characters over the baud rate, in ms. For example, 1200
// gives 32.08, so 32, and 57600 gives 0.67, so 1. A baud of zero or less gives 1 ms.
TEST_F(PortTest, InterFrameGapFollowsTheBaudRate)
{
    const struct
    {
        qint32 baud;
        int ms;
    } cases[] = {{1200, 32}, {2400, 16}, {4800, 8}, {9600, 4}, {19200, 2},
                 {38400, 1}, {57600, 1}, {115200, 0}, {0, 1}, {-5, 1}, {15400, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.baud);
        EXPECT_EQ(TqnModbusPort::interFrameGapMs(c.baud), c.ms);
    }
    // 11 / 7700 * 3500 is exactly 5: halves to even need a rate giving x.5
    EXPECT_EQ(TqnModbusPort::interFrameGapMs(15400), 2); // 2.5 -> 2
    EXPECT_EQ(TqnModbusPort::interFrameGapMs(5500), 7);  // 7.0
    EXPECT_EQ(TqnModbusPort::interFrameGapMs(11000), 4); // 3.5 -> 4
}

// At 9600 baud, the gap after a successful transaction is 4 ms. The gap must come before the next
// request is sent.
TEST_F(PortTest, SuccessfulTransactionEndsWithTheGap)
{
    port.setBaud(9600);
    QElapsedTimer timer;
    timer.start();
    quint16 word = 0;
    ASSERT_TRUE(port.ReadWord(1003, word));
    // the device answers at once, so the transaction lasts at least the 4 ms pause
    EXPECT_GE(timer.elapsed(), 4);
    ASSERT_TRUE(port.ReadWord(1003, word));
    // The device's arrival times show the spacing between the two requests.
    EXPECT_GE(device.arrivals.at(1) - device.arrivals.at(0), 4);
}

// Tracing is off until it is enabled. Once enabled, each transaction emits one sent and one
// received entry.
TEST_F(PortTest, TraceReportsFramesBothWays)
{
    QList<FrameTrace::Entry> entries;
    QObject::connect(port.Trace(), &FrameTrace::frameTraced,
                     [&entries](const FrameTrace::Entry &e) { entries.append(e); });
    quint16 word = 0;
    ASSERT_TRUE(port.ReadWord(1003, word));
    EXPECT_TRUE(entries.isEmpty()); // off by default

    port.Trace()->setEnabled(true);
    ASSERT_TRUE(port.ReadWord(1003, word));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(FrameTrace::format(entries.at(0)), QStringLiteral("TX 01 03 03 EB 00 01 F4 7A"));
    EXPECT_EQ(entries.at(1).direction, FrameTrace::Direction::Received);
    EXPECT_TRUE(FrameTrace::format(entries.at(1)).startsWith(QStringLiteral("RX 01 03 02 FF FF")));

    entries.clear();
    port.setRetryCount(0);
    port.setWaitForResponseTime(kShortTimeout);
    // The rest of the answer is due long after the 40 ms time-out. The received entry shows the
    // bytes that did arrive, followed by the time-out mark.
    device.script({{Action::Split, 0, 0, 1000}});
    EXPECT_FALSE(port.ReadWord(1003, word));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(FrameTrace::format(entries.at(1)), QStringLiteral("RX 01 03 (time-out)"));

    entries.clear();
    useAscii();
    // The last split answer had its rest still due. The link is flushed before the port switches
    // to ASCII.
    link->flush();
    ASSERT_TRUE(port.ReadWord(1003, word));
    ASSERT_EQ(entries.size(), 2);
    // ASCII entries show the frame as text, with carriage return and line feed written by name.
    EXPECT_EQ(FrameTrace::format(entries.at(0)), QStringLiteral("TX :010303EB00010D<CR><LF>"));
    EXPECT_EQ(FrameTrace::format(entries.at(1)), QStringLiteral("RX :010302FFFFFC<CR><LF>"));
}

} // namespace
