// SPDX-License-Identifier: GPL-2.0-or-later
// Registers every configuration item screen by the name the configuration files screen embeds
// it by ("FormCfgLowAir" ...), with the rights bit of "Configure Nemorak".
#pragma once

void RegisterItemScreens();
