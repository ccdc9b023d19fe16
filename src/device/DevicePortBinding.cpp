// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/DevicePortBinding.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"

void DevicePortBinding::install(TqnModbusPort &port)
{
    port.setDeviceAddressSource([] { return DeviceCfg ? static_cast<int>(DeviceCfg->DeviceAddress) : -1; });
    port.setRegisterTypeSource([](quint16 reg) -> std::optional<QString> {
        if (!DeviceCfg || DeviceCfg->IndexOfRegister(reg) < 0)
            return std::nullopt;
        return DeviceCfg->GetDataTypeOf(reg);
    });
}
