// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

/// Registers the configuration screens by name: "FormCfgFiles", "FormDownloadConfig",
/// "FormCfgApply" and "FormCompare".
void RegisterEditorScreens();
