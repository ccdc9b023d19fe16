// SPDX-License-Identifier: GPL-2.0-or-later
// Recordings of the simulated valve for the analysis program's pictures and for trying it by
// hand: ramp signatures (opening and closing) and a data log and an event log, made from the
// simulator's own valve model rather than drawn by hand, so the graphs look like a real valve.
#pragma once

#include "simulator/SimDevice.h"

#include <QString>

#include <initializer_list>
#include <utility>

class SampleRecordings
{
public:
    /// `root`: an installation (Definitions, Templates/Standard and Bin with versions.txt).
    SampleRecordings(const QString &root, const QString &tag);

    /// Loads the valve ("Nemorak 3" in Manual with a digital command). False: see error().
    bool load();
    enum class Ramp { Opening, Closing, OpenAndClose };
    /// A ramp test in manual mode: 0 to 100 %, 100 to 0 %, or up and back down.
    bool writeRamp(const QString &path, Ramp ramp);
    /// A data log (".lgr") of a valve following setpoint changes, or an event log (".evt") of
    /// three separate events.
    bool writeLog(const QString &path, bool eventLog);
    /// Every sample of a folder: ramp.ana, ramp-open.ana, ramp-close.ana, data.lgr, events.evt.
    bool writeAll(const QString &folder);
    QString error() const { return m_error; }

private:
    double value(const char *name) const;
    /// Copies the valve's registers into the value slots of a sample.
    void fill(float *values, std::initializer_list<std::pair<int, const char *>> fields) const;
    void command(double percent);

    QString m_root;
    QString m_tag;
    SimDevice m_device;
    QString m_error;
};
