// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimAutoTune.h"

#include "simulator/RegisterMemory.h"

#include <cmath>

namespace {
const QString kReg = QStringLiteral("calibration_reg");
constexpr int kTune = 3;
constexpr int kAborted = 65535;
} // namespace

void SimAutoTune::written()
{
    const int value = static_cast<int>(m_mem.number(kReg));
    if (m_running) {
        if (value == 0 || value == kAborted) {
            m_running = false;
            m_mem.setNumber(kReg, kAborted);
        }
        return;
    }
    if (value != kTune)
        return; // other commands belong to the calibrations
    if (!m_mem.find(QStringLiteral("AUTO_TUNE_ENABLE"))) {
        m_mem.setNumber(kReg, kAborted);
        return;
    }
    m_running = true;
    m_elapsed = 0;
}

void SimAutoTune::advance(double seconds)
{
    if (!m_running)
        return;
    m_elapsed += seconds;
    if (m_elapsed < kRunSeconds)
        return;
    // Higher letters stand for a stiffer tuning: 5 % more gain per letter from "A".
    const int letter = static_cast<int>(m_mem.number(QStringLiteral("TUNE_SW_POSITION")));
    const double factor = 1.0 + 0.05 * (letter >= 0 && letter < 8 ? letter : 0);
    m_mem.setNumber(QStringLiteral("GAIN_BASIC"), std::round(5200 * factor));
    m_mem.setNumber(QStringLiteral("GAIN_STATIC"), std::round(3900 * factor));
    m_mem.setNumber(QStringLiteral("GAIN_ERROR"), 13500);
    m_mem.setNumber(QStringLiteral("AUTO_TUNE_ENABLE"), 1);
    m_mem.setNumber(kReg, 0);
    m_running = false;
}
