// SPDX-License-Identifier: GPL-2.0-or-later
// The codes of the digital position command and the digital setpoint: code = (percent + 12.5)
// x 80, rounded to the nearest integer, so -12.5 % is 0, 0 % is 1000, 100 % is 9000 and 110 %
// is 9800.
//
// A setpoint in process units is taken as a percentage of its range from the low end: a process
// variable from -40 to 400 writes 1000 for -40 and 9000 for 400. The PID tuning screen shares
// this rule.
#pragma once

#include <optional>

namespace CommandCode {

/// (percent + 12.5) x 80, rounded half away from zero.
int fromPercent(double percent);
/// code / 80 - 12.5.
double toPercent(double code);
/// The code of a setpoint `value` on a process range from `low` to `high`; none when the range
/// is empty or not a number.
std::optional<int> fromProcessValue(double value, double low, double high);
/// The code of a process slider at `position` counts, `resolution` counts per process unit
/// (1 when 0 or less).
std::optional<int> fromProcessSlider(int position, int resolution, double low, double high);

} // namespace CommandCode
