// SPDX-License-Identifier: GPL-2.0-or-later
// The device model's process-wide tables. The configurator's main window creates and frees them
// (the live configuration right after the kernel queue, the others when the configuration
// screens need them); a null pointer means the table does not exist (yet).
#pragma once

class TqnDeviceCfg;
class TqnConfgmgt;

/// The live device configuration: during identification the definition alone, after a connect
/// the model's standard template merged with its definition, then the values read from the device.
extern TqnDeviceCfg *DeviceCfg;
/// The configuration being edited: from File/New, File/Open (".kct", ".cct") or a retrieval.
extern TqnDeviceCfg *ConfigInMemory;
/// Working tables of the configuration files screen: a file to copy items from, and one to copy
/// items into.
extern TqnDeviceCfg *LoadFromConfig;
extern TqnDeviceCfg *SaveToConfig;
/// Change trackers of the configuration files screen's standard ("Manager1") and advanced
/// ("Manager2") item lists; they live from the screen's first showing until a ".kct" file is
/// opened or the program ends.
extern TqnConfgmgt *StdItemMarks;
extern TqnConfgmgt *AdvItemMarks;
