// SPDX-License-Identifier: GPL-2.0-or-later
// Registers the calibration screen, the process-transducer chooser and the calibration
// wizards by their form names.
#pragma once

void RegisterCalibrationScreens();
