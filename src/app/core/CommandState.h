// SPDX-License-Identifier: GPL-2.0-or-later
// Which commands of the main window are enabled: pure functions over the rights word, the live
// device's model and the configuration state. The main window applies their answers to its
// actions and pages; tests check them as tables.
#pragma once

#include <QString>

namespace CommandState {

/// State of the Files menu's commands.
enum class FileCommandState { None, Offered, Open, Closed };

/// Enabled state of the Files menu's commands.
struct FileCommands
{
    bool open = false;
    bool close = false;
    bool newFile = false;
    bool print = false;
    bool save = false;
    bool compareTo = false;
    bool saveAs = false;
    bool apply = false;
    bool operator==(const FileCommands &) const = default;
};

/// The commands and pages EnableFeatureCommands decides.
struct FeatureCommands
{
    bool networkPage = false;      // page 1
    bool fieldDevicePage = false;  // page 2
    bool analysisPage = false;     // page 3
    bool userSettings = false;
    bool checkHealth = false;
    bool apply = false;
    bool monitor = false;
    bool pidTune = false;
    bool posTune = false;
    bool configNemorak = false;
    bool sigAnalysis = false;
    bool aquireData = false;
    bool calibrate = false;
    bool operator==(const FeatureCommands &) const = default;
};

/// Pages 2, 1, 3 by bits 2, 0, 9; User Accounts by bit 12; Check Health bit 4; Monitor bit 7;
/// Signatures and Logs and Data Acquisition bit 9; Tune PID bit 10; Tune Positioner bit 11 on a
/// "Nemorak II" or "Nemorak 3" only; Configure and Calibrate bit 3; Apply to Device bit 5 with
/// a valid live configuration and a configuration in memory.
FeatureCommands EnableFeatureCommands(int rights, const QString &liveModel, bool liveConfigValid,
                                      bool configInMemory);

/// The Files commands after SetFileCommandState(state), starting from `current`:
/// None disables all; Offered enables Open and New for rights bit 1 and changes nothing else;
/// Open enables all but Apply, which needs a valid live configuration and rights bit 5;
/// Closed disables all but Open and New, which keep their state.
FileCommands SetFileCommandState(const FileCommands &current, FileCommandState state, int rights,
                                 bool liveConfigValid);

/// True for the models whose positioner can be tuned.
bool positionerTunable(const QString &model);

} // namespace CommandState
