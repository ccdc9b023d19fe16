// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/PositionerAutoTune.h"

#include "device/TqnRegister.h"
#include "monitor/core/MonitorRegisters.h"

PositionerAutoTune::~PositionerAutoTune() { finish(); }

bool PositionerAutoTune::start(QObject *owner, QString *error)
{
    if (m_reg) {
        if (error)
            *error = QStringLiteral("An automatic tuning is already running.");
        return false;
    }
    m_reg = MonitorRegisters::create(owner, 0, TqnRegister::kPolled, QStringLiteral("calibration_reg"));
    MonitorRegisters::setNumber(m_reg, kCommand);
    if (!m_reg->Write()) {
        if (error)
            *error = QStringLiteral("The automatic tuning could not be started (the device did not take the command).");
        finish();
        return false;
    }
    return true;
}

PositionerAutoTune::Status PositionerAutoTune::notice(const TqnRegister *reg) const
{
    if (!m_reg || reg != m_reg)
        return Status::NotMine;
    const double v = MonitorRegisters::number(m_reg);
    if (v == kDone)
        return Status::Completed;
    if (v == kAborted)
        return Status::Aborted;
    return Status::Running;
}

void PositionerAutoTune::finish()
{
    delete m_reg;
    m_reg = nullptr;
}

void PositionerAutoTune::abort()
{
    if (!m_reg)
        return;
    MonitorRegisters::setNumber(m_reg, kAborted);
    m_reg->Write();
    finish();
}
