// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/NetworkGlobals.h"

TqnNetwork *Network = nullptr;
TFormKernal *Kernal = nullptr;
TqnHealthStatusReader *HealthReader = nullptr;
