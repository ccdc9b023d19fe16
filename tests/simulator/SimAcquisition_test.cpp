// SPDX-License-Identifier: GPL-2.0-or-later
// What the simulated "Nemorak 3" stores for the data acquisition: a ramp or step signature with
// a valve that lags, sticks and carries its friction in the port pressures; the data logger's
// ring buffer on the device clock; the event logger's records around a position change with
// its store wrapping; the packet handshake and its injected failures. Requests go through
// SimDevice::handle as function 16 / 3 PDUs, the process runs on a hand-driven clock.
#include "simulator/SimDevice.h"

#include <QDateTime>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {
class SimAcquisitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString data = QStringLiteral(PELLORIN_SOURCE_DIR "/data/");
        SimDeviceSetup deviceSetup;
        deviceSetup.model = QStringLiteral("Nemorak 3");
        deviceSetup.version = QStringLiteral("03.20");
        QString error;
        ASSERT_TRUE(device.load(data + QStringLiteral("Definitions/"), data + QStringLiteral("Templates/Standard/"), deviceSetup, &error))
            << qPrintable(error);
        device.process().setNoise(0);
        device.advanceTo(0);
    }

    /// Writes a number through a function 16 request; the device's answer must be the echo.
    void write(const char *name, double value)
    {
        const SimRegister *r = device.memory().find(QString::fromLatin1(name));
        ASSERT_NE(r, nullptr) << name;
        QList<quint16> words;
        if (r->type == u'F') {
            quint16 high = 0, low = 0;
            RegisterMemory::floatToWords(static_cast<float>(value), high, low);
            words << high << low;
        } else {
            words << static_cast<quint16>(static_cast<qint32>(value));
        }
        QByteArray pdu;
        pdu.append(char(16));
        for (quint16 v : {r->number, quint16(words.size())}) {
            pdu.append(char(v >> 8));
            pdu.append(char(v & 0xFF));
        }
        pdu.append(char(words.size() * 2));
        for (quint16 w : words) {
            pdu.append(char(w >> 8));
            pdu.append(char(w & 0xFF));
        }
        const QByteArray answer = device.handle(pdu);
        ASSERT_EQ(answer.size(), 5) << name << " refused: " << answer.toHex().constData();
    }
    double number(const char *name) const { return device.memory().number(QString::fromLatin1(name)); }
    QString text(const char *name) const { return device.memory().text(QString::fromLatin1(name)); }
    QList<float> floats(const char *name) const
    {
        const SimRegister *r = device.memory().find(QString::fromLatin1(name));
        QList<float> out;
        for (int i = 0; r && 2 * i + 1 < r->words; ++i)
            out << RegisterMemory::wordsToFloat(device.memory().word(quint16(r->number + 2 * i)),
                                                device.memory().word(quint16(r->number + 2 * i + 1)));
        return out;
    }
    /// Runs the process for `seconds` of clock time, a second at a time.
    void run(double seconds)
    {
        for (double done = 0; done < seconds; done += 1.0) {
            m_ms += static_cast<qint64>(std::min(1.0, seconds - done) * 1000);
            device.advanceTo(m_ms);
        }
    }
    /// The packet handshake for packet n; false when the device left the flag set.
    bool load(const char *flag, int n)
    {
        write("packet_number", n);
        write(flag, 1);
        return number(flag) == 0;
    }
    void startTest(int kind, double from, double to, double rate, double stepTime = 5)
    {
        write("SIGN_START", from);
        write("SIGN_STOP", to);
        write("RAMP_RATE", rate);
        write("STEP_TIME", stepTime);
        write("sign_start_flg", kind);
    }
    /// Runs until the device ends its test; false after `limit` seconds.
    bool runTest(double limit = 400)
    {
        for (double t = 0; t < limit; t += 1) {
            run(1);
            if (number("sign_start_flg") == 0)
                return true;
        }
        return false;
    }

    SimDevice device;
    qint64 m_ms = 0;
};

// Values of a signature packet (packet_time).
enum { Time = 0, Port1 = 1, Port2 = 2, Cmd = 3, Pos = 4 };
} // namespace

TEST_F(SimAcquisitionTest, ARampTestStabilisesThenStoresAPacketPerSampleWhileThePositionFollows)
{
    startTest(1, 0, 100, 60);
    EXPECT_EQ(number("sign_start_flg"), 1);
    run(2);
    EXPECT_EQ(number("sign_blk_cnt"), 0) << "nothing is stored while the valve settles at the start";
    ASSERT_TRUE(runTest());
    // 100 % at 60 %/min: 100 s, a packet every 0.1 s
    EXPECT_EQ(number("sign_blk_cnt"), 1000);
    ASSERT_EQ(device.signature().packets().size(), 1000);

    double worstLag = 0;
    double previousPosition = -100;
    for (int n : {1, 100, 250, 500, 750, 999, 1000}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(load("sign_load_flg", n));
        const QList<float> p = floats("packet_time");
        ASSERT_EQ(p.size(), 11);
        EXPECT_NEAR(p[Time], n * 0.1, 1e-3);
        EXPECT_NEAR(p[Cmd], n * 0.1, 1e-3) << "the command ramps from 0 at 1 %/s";
        // the position rises with the command and, once it moves, lags it
        EXPECT_GE(p[Pos], previousPosition);
        previousPosition = p[Pos];
        if (n >= 100) {
            EXPECT_LE(p[Pos], p[Cmd]);
            worstLag = std::max(worstLag, double(p[Cmd] - p[Pos]));
        }
        // air to open: the top port is vented while the valve is shut and fills as it opens
        if (p[Pos] > 1) {
            EXPECT_GT(p[Port1], 0);
        } else {
            EXPECT_GE(p[Port1], 0);
        }
    }
    EXPECT_GT(worstLag, 0.5) << "a real valve lags a moving command";
    EXPECT_LT(worstLag, 4.0) << "but follows it";
}

TEST_F(SimAcquisitionTest, OpeningAndClosingTestsDifferByTheFrictionInTheirPortPressures)
{
    // the port difference (the thrust per area) of the packet nearest to 50 % open
    const auto differenceAtHalfOpen = [this] {
        const SimSignature::Packet *best = nullptr;
        for (const SimSignature::Packet &p : device.signature().packets()) {
            if (!best || std::abs(p.values[Pos] - 50) < std::abs(best->values[Pos] - 50))
                best = &p;
        }
        EXPECT_NE(best, nullptr);
        EXPECT_NEAR(best->values[Pos], 50, 0.5);
        return best ? double(best->values[Port1] - best->values[Port2]) : 0.0;
    };
    startTest(1, 20, 80, 150);
    ASSERT_TRUE(runTest());
    const double opening = number("sign_blk_cnt");
    const double openDiff = differenceAtHalfOpen();
    startTest(1, 80, 20, 150);
    EXPECT_EQ(number("sign_blk_cnt"), 0) << "a new test clears the stored packets";
    ASSERT_TRUE(runTest());
    EXPECT_EQ(number("sign_blk_cnt"), opening);
    const double closeDiff = differenceAtHalfOpen();
    // each port carries the friction pressure, the driving one more and the other less
    EXPECT_NEAR(openDiff - closeDiff, 4 * SimSignature::kFrictionPsi, 1.0);
}

TEST_F(SimAcquisitionTest, AStepTestStepsAfterItsLeadAndHoldsForTheStepTime)
{
    startTest(2, 30, 60, 60, 5);
    ASSERT_TRUE(runTest());
    // 0.5 s lead and 5 s held, a packet every 0.05 s
    EXPECT_EQ(number("sign_blk_cnt"), 110);
    ASSERT_TRUE(load("sign_load_flg", 9));
    EXPECT_FLOAT_EQ(floats("packet_time")[Cmd], 30);
    ASSERT_TRUE(load("sign_load_flg", 11));
    EXPECT_FLOAT_EQ(floats("packet_time")[Cmd], 60);
    ASSERT_TRUE(load("sign_load_flg", 30)); // one time constant after the step
    EXPECT_NEAR(floats("packet_time")[Pos], 30 + 0.63 * 30, 2.0);
    ASSERT_TRUE(load("sign_load_flg", 110));
    EXPECT_NEAR(floats("packet_time")[Pos], 60, 1.5) << "the valve has reached the new command, short by its friction";
}

TEST_F(SimAcquisitionTest, WritingZeroEndsARunningTestAndKeepsWhatItStored)
{
    startTest(1, 0, 100, 60);
    run(10);
    write("sign_start_flg", 2);
    EXPECT_EQ(number("sign_start_flg"), 1) << "a second start leaves the running test alone";
    write("sign_start_flg", 0);
    EXPECT_EQ(number("sign_start_flg"), 0);
    const double stored = number("sign_blk_cnt");
    EXPECT_GT(stored, 0);
    run(5);
    EXPECT_EQ(number("sign_blk_cnt"), stored);
    // a packet number outside the stored ones loads nothing but still answers the handshake
    EXPECT_TRUE(load("sign_load_flg", int(stored) + 5));
    write("sign_start_flg", 0);
    EXPECT_EQ(number("sign_start_flg"), 0) << "0 while idle does nothing";
}

TEST_F(SimAcquisitionTest, AFailedLoadLeavesTheFlagSetForTheGivenNumberOfRequests)
{
    startTest(2, 0, 10, 60, 1);
    ASSERT_TRUE(runTest());
    device.failPacketLoads(3, 2);
    EXPECT_FALSE(load("sign_load_flg", 3));
    EXPECT_FALSE(load("sign_load_flg", 3));
    EXPECT_TRUE(load("sign_load_flg", 3));
    EXPECT_TRUE(load("sign_load_flg", 4));
}

TEST_F(SimAcquisitionTest, TheDataLoggerSamplesAtItsRateIntoARingOnTheDeviceClock)
{
    device.logger().setDataCapacity(5);
    device.setTimeScale(10); // the clock runs with the process
    device.memory().setText(QStringLiteral("real_time"), QStringLiteral("23:59:55 12/31/25"));
    write("rtc_write_flg", 1);
    write("LOGGER_RATE", 2);
    run(1.05); // 10.5 s of process time: five records, one every 2 s
    EXPECT_EQ(number("logger_blk_cnt"), 5);
    ASSERT_TRUE(load("logger_load_flg", 1));
    EXPECT_EQ(text("packet_rltime"), QStringLiteral("23:59:57 12/31/25"));
    run(0.4); // 4 s more: two more records, the two oldest are overwritten
    EXPECT_EQ(number("logger_blk_cnt"), 5);
    QStringList stamps;
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(load("logger_load_flg", n));
        stamps << text("packet_rltime");
        EXPECT_EQ(floats("packet_Ptop").size(), 12);
    }
    EXPECT_EQ(stamps, (QStringList{QStringLiteral("00:00:01 01/01/26"), QStringLiteral("00:00:03 01/01/26"),
                                   QStringLiteral("00:00:05 01/01/26"), QStringLiteral("00:00:07 01/01/26"),
                                   QStringLiteral("00:00:09 01/01/26")}))
        << "oldest first, two seconds apart, across midnight";
    write("LOGGER_RATE", 0);
    run(5);
    EXPECT_EQ(number("logger_blk_cnt"), 5) << "a rate of 0 stops the logger and keeps its records";
}

TEST_F(SimAcquisitionTest, TheEventLoggerKeepsThePointsAroundAPositionChangeAndWraps)
{
    device.logger().setEventCapacity(12);
    write("MODE_BASE", 1);
    write("MODE_CMD_SRC", 1);
    run(10); // the valve goes to the digital command (0 %) and settles
    write("TLOG_PCNT", 2);
    write("TLOG_RATE", 1);
    run(10);
    EXPECT_EQ(number("tlog_blk_cnt"), 0) << "no event while the valve holds still";
    // a move to 50 %: the two samples before it, the sample that saw it and two after
    write("NORM_DIG_CMD", (50 + 12.5) * 80);
    run(1);
    run(10);
    const double first = number("tlog_blk_cnt");
    EXPECT_GE(first, 5);
    ASSERT_TRUE(load("tlog_load_flg", 1));
    const float before = floats("packet_Ptop")[3];
    ASSERT_TRUE(load("tlog_load_flg", 3));
    const float during = floats("packet_Ptop")[3];
    EXPECT_LT(before, 1.0f) << "recorded before the move";
    EXPECT_GT(during, 2.0f) << "the sample that saw the move";

    // more moves than the store holds: it wraps, and one step back in time shows where
    for (double target : {10.0, 80.0, 20.0, 90.0}) {
        write("NORM_DIG_CMD", (target + 12.5) * 80);
        run(12);
    }
    EXPECT_EQ(number("tlog_blk_cnt"), 12);
    QList<QDateTime> times;
    for (int n = 1; n <= 12; ++n) {
        ASSERT_TRUE(load("tlog_load_flg", n));
        times << QDateTime::fromString(text("packet_rltime"), QStringLiteral("hh:mm:ss MM/dd/yy"));
        ASSERT_TRUE(times.last().isValid());
    }
    int backwards = 0;
    for (int i = 1; i < times.size(); ++i)
        backwards += times[i] < times[i - 1] ? 1 : 0;
    ASSERT_GT(device.logger().eventsWritten(), 12) << "the store has wrapped";
    // slot order: one step back where the newest record meets the oldest (none when the last
    // write filled the last slot)
    EXPECT_EQ(backwards, device.logger().eventsWritten() % 12 != 0 ? 1 : 0);
    write("rst_tlog_buf_flg", 1);
    EXPECT_EQ(number("tlog_blk_cnt"), 0);
}
