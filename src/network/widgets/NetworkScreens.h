// SPDX-License-Identifier: GPL-2.0-or-later
// Registers the network subsystem's screens with the screen registry: "FormNetwork" (rights bit
// 0, Network) and "FormConnection" (rights bit 2, Active Device). The configurator's main.cpp
// calls it before the main window is created.
#pragma once

void RegisterNetworkScreens();
