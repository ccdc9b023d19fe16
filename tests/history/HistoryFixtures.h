// SPDX-License-Identifier: GPL-2.0-or-later
// Files as the programs write them, for the import and command tests: a configuration table of
// the shipped "Nemorak 3 03.20" template, a step signature with a first-order response, a ramp
// signature with a known hysteresis and friction, a pair of one-way ramps and a data log.
#pragma once

#include "InstallTree.h"

#include <QByteArray>
#include <QString>

namespace HistoryFixtures {
bool writeConfiguration(const InstallTree &tree, const QString &path, const QString &serial, const QString &tag,
                        const QString &supplyPressure);
/// One step of the command from 40 to 60 % at 1 s; the position follows after `deadTime` s with
/// the time constant `tau` s; 0.01 s samples for 4 s.
bool writeStepSignature(const QString &path, const QString &tag, double deadTime, double tau);
/// Command 0 -> 100 -> 0 % in 1 % steps; the position lags 1 % behind it each way; the thrust
/// is 2 x `friction` higher rising than falling (half the difference is the friction).
bool writeRampSignature(const QString &path, const QString &tag, double friction);
/// One way only, as the simulator's ramp tests run: command 20 -> 80 % (`opening`) or 80 -> 20 %
/// in 0.5 % steps, thrust 400 + `friction` opening and 400 - `friction` closing (the friction
/// analysis pairs the two curves point by point: a flat thrust keeps its figure exact).
bool writeOneWayRamp(const QString &path, const QString &tag, bool opening, double friction);
bool writeLog(const QString &path, const QString &tag, int records);
void writeBytes(const QString &path, const QByteArray &bytes);
} // namespace HistoryFixtures
