// SPDX-License-Identifier: GPL-2.0-or-later
// The codec's response check, shared by the RTU and the ASCII target. Control bytes choose the
// request (address, function 3 or 16, raw read, array write, starting register, count, values)
// so that every decoding path is reached; the rest is the response, checked whatever its size.
#pragma once

#include "FuzzInput.h"
#include "FuzzSupport.h"

#include "comms/TqnModbusPacket.h"
#include "device/TqnDeviceCfg.h"

#include <algorithm>

inline void fuzzCodecResponse(const std::uint8_t *data, std::size_t size, TqnFrameKind kind)
{
    Fuzz::setUp();
    const TqnDeviceCfg &definition = Fuzz::nemorak3();
    FuzzInput in(data, size);
    TqnModbusPacket packet;
    packet.setTypeSource(Fuzz::typesOf(definition));
    packet.setFrameKind(kind);
    packet.setAddress(in.byte());
    const quint8 flags = in.byte();
    const bool write = flags & 1;
    packet.setFunctionCode(write ? 16 : 3);
    packet.setRawRead(flags & 2);
    packet.setArrayWrite(flags & 4);
    packet.setStartingRegister(in.word());
    packet.setNumberOfRegisters(flags & 8 ? in.byte() : 0);
    if (write && (flags & 16))
        packet.StringValues() << QStringLiteral("Fuzz tag");
    else if (write)
        for (int i = 0; i < 1 + (flags >> 5); ++i)
            packet.Values() << TqnModbusValue::fromFloat(static_cast<float>(i) + 0.5f);
    packet.BuildRequest(); // a refused request leaves the response to be checked all the same
    const QByteArray response = in.rest();
    const int n = static_cast<int>(std::min<qsizetype>(response.size(), TqnModbusPacket::kBufferSize));
    packet.PutBytes(0, n, response.constData());
    packet.setPacketSize(n);
    if (packet.ProcessResponse()) {
        for (const TqnModbusValue &v : packet.Values())
            (void)v.toText();
    }
}
