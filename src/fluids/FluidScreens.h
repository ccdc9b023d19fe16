// SPDX-License-Identifier: GPL-2.0-or-later
// Registers the fluid screens with the screen registry: "FormFluidTable" (the fluid table
// editor, rights bit 1, Files), "FormFluidSelection" and "FormAGA8" (configuration items, rights
// bit 3, Configure Nemorak). The configurator's main.cpp calls it before the main window is
// created.
#pragma once

void RegisterFluidScreens();
