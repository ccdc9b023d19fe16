// SPDX-License-Identifier: GPL-2.0-or-later
// Frame trace texts and the callback path.
#include "comms/FrameTrace.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTrace, FormatsRtuAsHexAndAsciiAsCharacters)
{
    using D = FrameTrace::Direction;
    const struct
    {
        FrameTrace::Entry entry;
        const char *text;
    } cases[] = {
        {{D::Sent, QByteArray::fromHex("0103025800 08C467"), false, {}, {}}, "TX 01 03 02 58 00 08 C4 67"},
        {{D::Received, QByteArray(":0103025800089A\r\n"), true, {}, {}}, "RX :0103025800089A<CR><LF>"},
        {{D::Received, QByteArray(":01\x01", 4), true, {}, {}}, "RX :01<01>"},
        {{D::Received, {}, false, QStringLiteral("time-out"), {}}, "RX (time-out)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FrameTrace::format(c.entry), QString::fromLatin1(c.text));
    }
}

TEST(FrameTrace, ReportsOnlyWhenEnabled)
{
    FrameTrace trace;
    QStringList seen;
    trace.setCallback([&seen](const FrameTrace::Entry &e) { seen << FrameTrace::format(e); });
    trace.report(FrameTrace::Direction::Sent, QByteArray::fromHex("01"), false);
    EXPECT_TRUE(seen.isEmpty());
    trace.setEnabled(true);
    trace.report(FrameTrace::Direction::Sent, QByteArray::fromHex("01"), false);
    EXPECT_EQ(seen, QStringList{QStringLiteral("TX 01")});
}

} // namespace
