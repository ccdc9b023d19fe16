// SPDX-License-Identifier: GPL-2.0-or-later
// Frame recognition of the simulated slave. The read request of identity register 600 at
// address 1 (01 03 02 58 00 08 C4 67, ASCII ":0103025800089A") is the protocol's published
// example; other frames were built with the CRC and LRC of comms/ModbusChecksum.
#include "simulator/SlaveFramer.h"

#include "comms/ModbusChecksum.h"

#include <gtest/gtest.h>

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
        {"unknown function found by its CRC", {unknownFunction}, {QByteArray::fromHex("0106000A0001")}, 0},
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
