// SPDX-License-Identifier: GPL-2.0-or-later
// A device-run automatic positioner tuning: "calibration_reg" is created as a polled register
// owned by the screen, set to 3 and written directly; the kernel queue then reads it every
// cycle. The device reports 0 when the tuning is done and 65535 when it was aborted; any other
// value means it is still running. Only one run exists at a time; the register is freed when
// the run ends or the object goes.
//
// The caller stops the kernel queue around start() and finish(), as for any direct write.
#pragma once

#include <QString>

class QObject;
class TqnRegister;

class PositionerAutoTune
{
public:
    static constexpr int kCommand = 3;
    static constexpr int kDone = 0;
    static constexpr int kAborted = 65535;

    enum class Status { NotMine, Running, Completed, Aborted };

    ~PositionerAutoTune();

    bool running() const { return m_reg != nullptr; }
    /// Creates the register (owner `owner`), sets 3 and writes it. False (and nothing left
    /// behind) when a run exists already or the write failed; `error` says which.
    bool start(QObject *owner, QString *error = nullptr);
    /// What a register notice means for the run.
    Status notice(const TqnRegister *reg) const;
    /// Frees the register after the run has ended.
    void finish();
    /// Asks the device to abort (writes 65535) and frees the register.
    void abort();

    const TqnRegister *reg() const { return m_reg; }

private:
    TqnRegister *m_reg = nullptr;
};
