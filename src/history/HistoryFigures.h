// SPDX-License-Identifier: GPL-2.0-or-later
// The figures an event keeps for trends, computed by the analyses the diagnostics program uses
// (StepResponseMetrics, FrictionAnalysis), never by copies of them.
//
// Signature, step test: "steps" (count), "dead_time", "t63", "t86", "settling_time" (s, the
// mean over the steps that could be measured) and "overshoot" (%, the largest).
// Signature, ramp test: "hysteresis" (%), "dead_band" and "dead_band_max" (%, mean and largest
// over the reversals) and, when the ramp runs both ways, "friction_mean" and "friction_max"
// (half the thrust hysteresis, in the file's thrust unit, between 10 and 90 % command).
// Both: the positioner gains "GAIN_BASIC", "GAIN_STATIC", "GAIN_ERROR", "NULL_OFFSET" when the
// file holds them (not -1, as in converted older files).
// Configuration: supply pressure "SUPPLY_PRESS", "P_ATMOS", the calibration constants
// ("ZERO_", "MAX_", "SPAN_" of dac1, posn, Ptop, Pbot, P1, P2, dac2, cmd, aux; "MIN_Tpro",
// "MAX_Tpro", "SPAN_Tpro") and the tuning "PROP_GAIN", "GAIN_*", "NULL_OFFSET", by register name.
// Logs: "records".
// A figure that cannot be measured is left out.
#pragma once

#include "history/HistoryEvent.h"

#include <QList>
#include <QStringList>

class TqnDeviceDef;
class TqnLog;
class TqnSignature;

class HistoryFigures
{
public:
    static QList<HistoryEvent::Figure> signature(const TqnSignature &signature);
    static QList<HistoryEvent::Figure> configuration(const TqnDeviceDef &table);
    static QList<HistoryEvent::Figure> log(const TqnLog &log);
    /// The register names `configuration` reads.
    static QStringList configurationRegisters();
};
