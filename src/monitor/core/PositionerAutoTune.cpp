// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/PositionerAutoTune.h"

#include "device/TqnRegister.h"
#include "monitor/core/MonitorRegisters.h"

// Destroying the object frees a register that is still held but writes no abort.
PositionerAutoTune::~PositionerAutoTune() { finish(); }

bool PositionerAutoTune::start(QObject *owner, QString *error)
{
    // A held register is what marks a run in progress; the existing run and its register are left
    // untouched.
    if (m_reg) {
        if (error)
            *error = QStringLiteral("An automatic tuning is already running.");
        return false;
    }
    // finish() deletes this register explicitly, so running() and reg() change only through
    // finish() and abort().
    m_reg = MonitorRegisters::create(owner, 0, TqnRegister::kPolled, QStringLiteral("calibration_reg"));
    MonitorRegisters::setNumber(m_reg, kCommand);
    m_run.started();
    // the write's own notice arrives before commandWritten(): it says nothing about the run
    m_answered = m_reg->Write();
    m_run.commandWritten(m_answered);
    return true;
}

PositionerAutoTune::Status PositionerAutoTune::notice(const TqnRegister *reg, bool success)
{
    // Notices for other registers, and any notice after finish(), are NotMine, so the caller can
    // pass every register notice through here.
    if (!m_reg || reg != m_reg)
        return Status::NotMine;
    const double v = MonitorRegisters::number(m_reg);
    // A reading outside 0..65535, or NaN, becomes 1, which is neither done (0) nor aborted
    // (65535); a fraction inside the range is truncated, so 0.7 reads as 0.
    const auto status = v >= 0 && v <= 65535 ? static_cast<quint16>(v) : quint16(1);
    switch (m_run.statusRead(success, status)) {
    case DeviceRunStart::Verdict::Waiting:
        return Status::Waiting;
    case DeviceRunStart::Verdict::Running:
        return Status::Running;
    case DeviceRunStart::Verdict::Completed:
        return Status::Completed;
    case DeviceRunStart::Verdict::Aborted:
        return Status::Aborted;
    case DeviceRunStart::Verdict::NotStarted:
        return Status::NotStarted;
    }
    // Reached only for a verdict outside the listed values.
    return Status::Waiting;
}

void PositionerAutoTune::finish()
{
    delete m_reg;
    m_reg = nullptr;
}

bool PositionerAutoTune::abort()
{
    // With no run there is nothing to abort, and that counts as success.
    if (!m_reg)
        return true;
    m_run.abortRequested();
    MonitorRegisters::setNumber(m_reg, kAborted);
    const bool written = m_reg->Write();
    // The register is freed even when the write failed, so running() is false afterwards; the
    // false return is then the only sign that the device may still be tuning.
    finish();
    return written;
}
