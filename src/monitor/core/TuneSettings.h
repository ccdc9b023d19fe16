// SPDX-License-Identifier: GPL-2.0-or-later
// The PID tuning screen's preferences, "TuneSettings.spf" in the device's folder: lines
// name=value in the order StepSize, GainBand, SetpointColor, ProcessColor, CommandColor,
// PositionColor, PseudoRate, SetpointMin, SetpointMax, CommandMin, CommandMax. The positioner
// tuning screen reads the same file (step size and two trace colours) and never writes it.
//
// A value present in the file that is not a number counts as 0; a key missing from the file
// keeps its default; a colour text that cannot be read keeps the default colour.
#pragma once

#include "monitor/core/TqnMeterSettings.h"

class TuneSettings
{
public:
    static const QString kFileName; // "TuneSettings.spf"

    struct Values
    {
        int stepSize = 1;      // index into the step size list
        int gainBand = 0;      // 0 gain, 1 band
        int setpointColor = 0x000000;
        int processColor = 0x008000;
        int commandColor = 0xFF0000;
        int positionColor = 0x0000FF;
        int pseudoRate = 0;    // whole seconds between samples
        double setpointMin = 0;
        double setpointMax = 1000000000;
        double commandMin = -10;
        double commandMax = 110;
    };

    /// The full default list. A file made for the first time starts from the process range
    /// (`setpointMin` to `setpointMax`) rather than from 0 to 1000000000.
    void setDefaults(const Values &defaults);
    /// Replaces the whole list by the file's lines.
    bool load(const QString &path, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;

    /// The values of the list; `defaults` for missing keys and unreadable colours.
    Values values(const Values &defaults) const;
    Values values() const;
    void setIndexes(int stepSize, int gainBand);
    /// Sets every recorder entry (colours, rate, both axis ranges).
    void setRecorder(const Values &v);

    const TqnMeterSettings &list() const { return m_list; }

private:
    TqnMeterSettings m_list;
};
