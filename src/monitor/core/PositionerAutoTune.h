// SPDX-License-Identifier: GPL-2.0-or-later
// A device-run automatic positioner tuning: "calibration_reg" is created as a polled register
// owned by the screen, set to 3 and written directly; the kernel queue then reads it every
// cycle. The device reports 0 when the tuning is done and 65535 when it was aborted; any other
// value means it is still running. Only one run exists at a time; the register is freed when
// the run ends or the object goes.
//
// The run is judged by the status the device reports, never by the answer to the start
// command's write (DeviceRunStart): a lost answer may belong to a write the device carried out,
// and then the valve strokes whatever the screen says. A start whose answer was lost stays
// watched until the status shows the run, its end, or that it never began.
//
// The caller stops the kernel queue around start(), finish() and abort(), as for any direct
// write.
#pragma once

#include "calibration/core/DeviceRunStart.h"

#include <QString>

class QObject;
class TqnRegister;

class PositionerAutoTune
{
public:
    static constexpr int kCommand = 3;
    static constexpr int kDone = 0;
    static constexpr int kAborted = 65535;

    enum class Status { NotMine, Waiting, Running, Completed, Aborted, NotStarted };

    ~PositionerAutoTune();

    bool running() const { return m_reg != nullptr; }
    /// Creates the register (owner `owner`), sets 3 and writes it. False only when a run exists
    /// already (`error` says so). A write without an answer leaves the run watched:
    /// commandAnswered() is then false and the status decides.
    bool start(QObject *owner, QString *error = nullptr);
    /// The device answered the start command's write.
    bool commandAnswered() const { return m_answered; }
    /// What one notice of a register (a read or write, `success` its outcome) means for the run.
    Status notice(const TqnRegister *reg, bool success);
    /// Frees the register after the run has ended.
    void finish();
    /// Asks the device to abort (writes 65535) and frees the register. False when the abort
    /// could not be written (the device may still be tuning).
    bool abort();

    const TqnRegister *reg() const { return m_reg; }

private:
    TqnRegister *m_reg = nullptr;
    DeviceRunStart m_run;
    bool m_answered = false;
};
