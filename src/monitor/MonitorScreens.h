// SPDX-License-Identifier: GPL-2.0-or-later
// Registers the monitoring screens with the screen registry: "FormMntrPanel" (rights bit 7,
// Monitor Operation) and "FormDeviceHealth" (rights bit 4, Check Health). The configurator's
// main.cpp calls it before the main window is created.
#pragma once

void RegisterMonitorScreens();
