// SPDX-License-Identifier: GPL-2.0-or-later
// Registers the analysis program's selection and graph screens with the ScreenRegistry.
#pragma once

void RegisterDiagnosticsScreens();
