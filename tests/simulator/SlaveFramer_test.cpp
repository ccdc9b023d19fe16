// SPDX-License-Identifier: GPL-2.0-or-later
// Frame recognition of the simulated slave. The read request of identity register 600 at
// address 1 (01 03 02 58 00 08 C4 67, ASCII ":0103025800089A") is the protocol's published
// example; other frames were built with the CRC and LRC of comms/ModbusChecksum.
#include "simulator/SlaveFramer.h"

#include "comms/ModbusChecksum.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {
const QByteArray kReadRtu = QByteArray::fromHex("010302580008C467");
const QByteArray kReadAdu = QByteArray::fromHex("010302580008");

QByteArray withCrc(const QByteArray &adu)
{
    return SlaveFramer(SimFraming::Rtu).encode(adu);
}
} // namespace

TEST(SlaveFramer, RtuRequestsAreCutFromTheStream)
{
    const QByteArray write16 = withCrc(QByteArray::fromHex("051003E8000204") + QByteArray::fromHex("42C80000"));
    ASSERT_EQ(write16, QByteArray::fromHex("051003E800020442C800006807"));
    const QByteArray unknownFunction = withCrc(QByteArray::fromHex("0106000A0001"));

    struct Case
    {
        const char *name;
        QList<QByteArray> pieces;
        QList<QByteArray> frames;
        int rejected;
    };
    const Case cases[] = {
        {"whole read", {kReadRtu}, {kReadAdu}, 0},
        {"read in three pieces", {kReadRtu.left(1), kReadRtu.mid(1, 4), kReadRtu.mid(5)}, {kReadAdu}, 0},
        {"write then read in one block", {write16 + kReadRtu}, {write16.left(write16.size() - 2), kReadAdu}, 0},
        {"function 6 cut at its 8 bytes", {unknownFunction}, {QByteArray::fromHex("0106000A0001")}, 0},
        {"function without a known length is dropped", {withCrc(QByteArray::fromHex("012B0E01")) + kReadRtu}, {kReadAdu}, 1},
        {"noise before a frame is skipped", {QByteArray::fromHex("FF00") + kReadRtu}, {kReadAdu}, 1},
        {"bad CRC is dropped", {QByteArray::fromHex("010302580008C468")}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SlaveFramer framer(SimFraming::Rtu);
        QList<QByteArray> got;
        for (const QByteArray &p : c.pieces)
            got += framer.feed(p);
        EXPECT_EQ(got, c.frames);
        EXPECT_EQ(framer.rejected(), c.rejected);
    }
}

// Line noise (or a master at the wrong baud rate) must cost time in proportion to the bytes: every
// offset is checked with at most a couple of CRCs, however the noise arrives, and a request that
// follows the noise is answered.
TEST(SlaveFramer, NoiseCostsLinearWork)
{
    QRandomGenerator random(25); // fixed seed: the same noise every run
    QByteArray randomNoise(20000, Qt::Uninitialized);
    for (char &c : randomNoise)
        c = static_cast<char>(random.bounded(256));
    struct Case
    {
        const char *name;
        QByteArray noise;
        qsizetype piece;       // bytes per feed
        qint64 checkedPerByte; // CRC work allowed per noise byte
    };
    const Case cases[] = {
        {"zero bytes in one block", QByteArray(20000, '\0'), 20000, 1},
        {"zero bytes one at a time", QByteArray(20000, '\0'), 1, 1},
        {"random bytes in one block", randomNoise, 20000, 20},
        {"random bytes one at a time", randomNoise, 1, 20},
        // every offset announces a write of 16 data bytes: 25-byte frames that never check
        {"write headers in one block", QByteArray(20000, '\x10'), 20000, 60},
        {"write headers one at a time", QByteArray(20000, '\x10'), 1, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SlaveFramer framer(SimFraming::Rtu);
        QList<QByteArray> got;
        for (qsizetype i = 0; i < c.noise.size(); i += c.piece)
            got += framer.feed(c.noise.mid(i, c.piece));
        EXPECT_LE(framer.checkedBytes(), c.checkedPerByte * c.noise.size());
        framer.idle(); // the gap before the next request
        got += framer.feed(kReadRtu);
        EXPECT_TRUE(got.contains(kReadAdu));
        EXPECT_GT(framer.rejected(), 0);
    }
}

TEST(SlaveFramer, ARequestBehindAnUnfinishedStartIsFound)
{
    // "07 10 ... FF" announces a 264-byte write; the read after it is complete long before.
    SlaveFramer framer(SimFraming::Rtu);
    EXPECT_EQ(framer.feed(QByteArray::fromHex("071000000001FF") + kReadRtu), QList<QByteArray>{kReadAdu});
    EXPECT_FALSE(framer.hasPartial());
    EXPECT_EQ(framer.rejected(), 1);
}

TEST(SlaveFramer, SilenceDropsAnUnfinishedRtuFrame)
{
    SlaveFramer framer(SimFraming::Rtu);
    EXPECT_TRUE(framer.feed(kReadRtu.left(5)).isEmpty());
    EXPECT_TRUE(framer.hasPartial());
    framer.idle();
    EXPECT_FALSE(framer.hasPartial());
    EXPECT_EQ(framer.feed(kReadRtu), QList<QByteArray>{kReadAdu});
}

TEST(SlaveFramer, AsciiFramesAndLrc)
{
    struct Case
    {
        const char *name;
        QByteArray input;
        QList<QByteArray> frames;
        int rejected;
    };
    const Case cases[] = {
        {"published read", ":0103025800089A\r\n", {kReadAdu}, 0},
        {"lower-case digits", ":0103025800089a\r\n", {kReadAdu}, 0},
        {"bad LRC", ":0103025800089B\r\n", {}, 1},
        {"odd digit count", ":010302580008A\r\n", {}, 1},
        {"restart after a cut frame", ":0103:0103025800089A\r\n", {kReadAdu}, 1},
        {"noise before the colon", "xx:0103025800089A\r\n", {kReadAdu}, 0},
        {"colons only, then a frame", QByteArray(20000, ':') + ":0103025800089A\r\n", {kReadAdu}, 20000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SlaveFramer framer(SimFraming::Ascii);
        EXPECT_EQ(framer.feed(c.input), c.frames);
        EXPECT_EQ(framer.rejected(), c.rejected);
    }
}

TEST(SlaveFramer, EncodesAnswersInBothFramings)
{
    const QByteArray answer = QByteArray::fromHex("051003E80002");
    EXPECT_EQ(SlaveFramer(SimFraming::Rtu).encode(answer), QByteArray::fromHex("051003E80002C03C"));
    const QByteArray ascii = SlaveFramer(SimFraming::Ascii).encode(kReadAdu);
    EXPECT_EQ(ascii, QByteArray(":0103025800089A\r\n"));
}
