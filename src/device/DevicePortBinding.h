// SPDX-License-Identifier: GPL-2.0-or-later
// Connects the port to the live device configuration without the port knowing the device model:
// every transaction takes its device address, and the frame codec every data type code, from
// the global live configuration (DeviceCfg) as it is at that moment.
#pragma once

class TqnModbusPort;

class DevicePortBinding
{
public:
    /// Installs the address and data type sources on the port. With no live configuration the
    /// address is -1 (sent as 247) and only the identity registers can be read.
    static void install(TqnModbusPort &port);
};
