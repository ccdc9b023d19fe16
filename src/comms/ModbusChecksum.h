// SPDX-License-Identifier: GPL-2.0-or-later
// Modbus check values, shared by the master's codec and the simulated device.
#pragma once

#include <QByteArray>

namespace ModbusChecksum {
/// CRC-16 (polynomial 0xA001 reflected, initial 0xFFFF) from a 256-entry table. Appended to a
/// frame low byte first; the CRC over a frame with its CRC is 0.
quint16 crc16(const char *data, qsizetype size);
inline quint16 crc16(const QByteArray &bytes) { return crc16(bytes.constData(), bytes.size()); }
/// Longitudinal redundancy check: two's complement of the 8-bit sum of the bytes.
quint8 lrc(const char *data, qsizetype size);
inline quint8 lrc(const QByteArray &bytes) { return lrc(bytes.constData(), bytes.size()); }
} // namespace ModbusChecksum
