// SPDX-License-Identifier: GPL-2.0-or-later
// The faceplate display's mode "LCD_MODE" of the two large models: bit 0 set = row 1 shows the
// register "LCD_ptr_row1" names (else the PID mode and setpoint source), bit 1 set = row 2 shows
// the register "LCD_ptr_row2" names (else it scans the ten slots). Mode 0 is the default.
#pragma once

namespace LcdModeRules {
constexpr int kDefault = 0;
constexpr int kRow1 = 1;
constexpr int kRow2 = 2;

/// A stored mode as the screen takes it: above 3 only its two low bits count.
inline int normalise(int stored) { return stored & 3; }
/// The mode after a register was picked for row 1 or 2 (0 -> 1 or 2, the other row kept).
inline int afterPick(int mode, int row) { return normalise(mode) | (row == 1 ? kRow1 : kRow2); }
/// The mode after a row's register was cleared: that row shows its default again.
inline int afterClear(int mode, int row) { return normalise(mode) & ~(row == 1 ? kRow1 : kRow2); }
/// Whether the row shows a register of its own in the mode.
inline bool rowSet(int mode, int row) { return (normalise(mode) & (row == 1 ? kRow1 : kRow2)) != 0; }
} // namespace LcdModeRules
