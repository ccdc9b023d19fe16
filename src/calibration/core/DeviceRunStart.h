// SPDX-License-Identifier: GPL-2.0-or-later
// How a device-run calibration is followed from its start command to its end. The answer to
// the command's write says little: a lost answer may belong to a write the device carried out,
// and then the valve strokes whatever the screen says. So the run is judged by the status the
// device reports in "calibration_reg" alone:
//
//   - a status read before the command has been sent, or one that failed, says nothing; the
//     wizard keeps waiting;
//   - a running status (any value but 0 and 65535) shows that the device took the command;
//   - 0 or 65535 ends a run the device has been seen to take (or whose command write it
//     answered): "Calibration completed" or "Calibration aborted";
//   - 0 or 65535 before the device has shown the run means it never started: "Calibration not
//     started" (or "Calibration aborted" when the user has asked for an abort meanwhile).
#pragma once

#include <QString>
#include <QtGlobal>

class DeviceRunStart
{
public:
    enum class Verdict { Waiting, Running, Completed, Aborted, NotStarted };

    /// The start command has been queued: nothing is known about the run yet.
    void started();
    /// The start command has been sent; `success` is the answer to its write: a command the
    /// device answered counts as taken.
    void commandWritten(bool success);
    /// The user asked for an abort.
    void abortRequested() { m_abortAsked = true; }
    /// One read of the status register; a verdict other than Waiting and Running ends the run.
    Verdict statusRead(bool success, quint16 status);
    bool taken() const { return m_taken; }

    /// The message line's text for a verdict that ends the run; empty otherwise.
    static QString endMessage(Verdict verdict);

private:
    bool m_sent = false;
    bool m_taken = false;
    bool m_abortAsked = false;
};
