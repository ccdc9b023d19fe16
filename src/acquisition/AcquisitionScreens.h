// SPDX-License-Identifier: GPL-2.0-or-later
// Registers the data acquisition screen "FormDataAcquisition" ("Test Nemorak Performance",
// rights bit 9 "Test Performance") with the ScreenRegistry.
#pragma once

void RegisterAcquisitionScreens();
