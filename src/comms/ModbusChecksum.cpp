// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/ModbusChecksum.h"

#include <array>

namespace {
constexpr std::array<quint16, 256> makeTable()
{
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 c = static_cast<quint16>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<quint16>((c >> 1) ^ 0xA001) : static_cast<quint16>(c >> 1);
        table[static_cast<size_t>(i)] = c;
    }
    return table;
}
constexpr std::array<quint16, 256> kCrcTable = makeTable();
} // namespace

namespace ModbusChecksum {

quint16 crc16(const char *data, qsizetype size)
{
    quint16 crc = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i)
        crc = static_cast<quint16>((crc >> 8) ^ kCrcTable[(crc ^ static_cast<quint8>(data[i])) & 0xFF]);
    return crc;
}

quint8 lrc(const char *data, qsizetype size)
{
    quint8 sum = 0;
    for (qsizetype i = 0; i < size; ++i)
        sum = static_cast<quint8>(sum + static_cast<quint8>(data[i]));
    return static_cast<quint8>(-sum);
}

} // namespace ModbusChecksum
