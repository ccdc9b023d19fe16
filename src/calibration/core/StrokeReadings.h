// SPDX-License-Identifier: GPL-2.0-or-later
// What the stroke calibration shows beside the device's own run: the port pressures from their
// A/D counts in the actuator pressure unit, and the stroke length's unit label.
#pragma once

#include <QString>

namespace StrokeReadings {

/// Gauge psi = (count - zero) * span, in the unit code 40 ... 47 with the atmospheric pressure
/// `atmosPsia`; 0 for any other code.
double portPressure(double count, double zero, double span, int unitCode, double atmosPsia);
/// Unit label of a "UNIT_stroke" code: 70 "%", 71 "in.", 72 "mm", 73 "cm", 74 the degree sign,
/// otherwise "in.".
QString strokeUnitLabel(int code);

} // namespace StrokeReadings
