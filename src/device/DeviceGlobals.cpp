// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/DeviceGlobals.h"

TqnDeviceCfg *DeviceCfg = nullptr;
TqnDeviceCfg *ConfigInMemory = nullptr;
TqnDeviceCfg *LoadFromConfig = nullptr;
TqnDeviceCfg *SaveToConfig = nullptr;
TqnConfgmgt *StdItemMarks = nullptr;
TqnConfgmgt *AdvItemMarks = nullptr;
