// SPDX-License-Identifier: GPL-2.0-or-later
// What is done with the lines of a loaded register table (the first kLines of them, so that a
// whole definition stays quick): each look-up by index, by register and by name, the range
// check of its value, its value label and report label, and the request the codec would build.
#pragma once

#include "FuzzSupport.h"

#include "comms/TqnModbusPacket.h"
#include "device/TqnDeviceDef.h"

#include <algorithm>

inline void exerciseTable(TqnDeviceDef &table)
{
    constexpr qsizetype kLines = 48;
    TqnModbusPacket packet;
    packet.setTypeSource(Fuzz::typesOf(table));
    for (int i = 0; i < std::min(table.Lines.size(), kLines); ++i) {
        const int reg = table.GetOffSet(i);
        const QString code = table.GetDataType(i);
        const QString range = table.GetRange(i);
        const QString name = table.GetNameByIndex(i);
        const QString value = table.GetValue(i);
        (void)table.GetDescription(i);
        (void)table.GetValueOf(reg);
        (void)table.IndexOfName(name);
        (void)table.ReferenceNumber(reg);
        (void)table.ReferenceNumberOf(name);
        (void)TqnDeviceDef::RegisterCount(code);
        (void)TqnDeviceDef::ValueLabel(name, value);
        (void)table.LabelOf(name);
        double low = 0;
        double high = 0;
        TqnDeviceDef::RangeEnds(range, low, high);
        (void)TqnDeviceDef::ParseRange(range, low, high);
        // the checks also run on the register number as a value: some lie inside, some outside
        auto i16 = static_cast<qint16>(reg);
        auto u16 = static_cast<quint16>(reg);
        auto f = static_cast<float>(reg);
        TqnDeviceDef::CheckRange(code, range, i16);
        TqnDeviceDef::CheckRange(code, range, u16);
        TqnDeviceDef::CheckRange(code, range, f);
        if (reg >= 0 && reg <= 0xFFFF) {
            packet.setFunctionCode(3);
            packet.setStartingRegister(static_cast<quint16>(reg));
            packet.setNumberOfRegisters(0);
            packet.BuildRequest();
        }
    }
}
