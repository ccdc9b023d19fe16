// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated valve's automatic positioner tuning, started by writing 3 to calibration_reg.
// While it runs the register reads 3; after kRunSeconds of process time the device writes
// gains that follow the multiplier letter (TUNE_SW_POSITION) into GAIN_BASIC, GAIN_STATIC and
// GAIN_ERROR, switches AUTO_TUNE_ENABLE on and reads 0. A write of 0 or 65535 while it runs
// aborts it and leaves 65535 to be read. Models without AUTO_TUNE_ENABLE do not know the
// command: the register reads 65535 at once.
#pragma once

class RegisterMemory;

class SimAutoTune
{
public:
    static constexpr double kRunSeconds = 4.0;

    explicit SimAutoTune(RegisterMemory &memory)
        : m_mem(memory)
    {
    }

    bool running() const { return m_running; }
    /// After a write that touched calibration_reg.
    void written();
    /// Advances a running tuning by `seconds` of process time.
    void advance(double seconds);

private:
    RegisterMemory &m_mem;
    bool m_running = false;
    double m_elapsed = 0;
};
