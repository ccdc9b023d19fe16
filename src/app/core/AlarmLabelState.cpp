// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/AlarmLabelState.h"

void AlarmLabelState::raise()
{
    m_mode = Mode::Sounding;
    m_running = true;
}

void AlarmLabelState::clear() { m_mode = Mode::Stopping; }

void AlarmLabelState::acknowledge()
{
    if (m_mode == Mode::Sounding)
        m_mode = Mode::Muted;
}

void AlarmLabelState::flash()
{
    if (m_phaseOn) {
        m_phaseOn = false;
        m_look = Look::RedOnRed;
    } else {
        m_phaseOn = true;
        m_look = Look::WhiteOnRed;
    }
}

AlarmLabelState::Tick AlarmLabelState::tick()
{
    Tick t;
    switch (m_mode) {
    case Mode::Sounding:
        t.beep = true;
        flash();
        break;
    case Mode::Muted:
        flash();
        break;
    case Mode::Stopping:
        m_phaseOn = false;
        m_look = Look::Maroon;
        m_running = false;
        t.stopTimer = true;
        break;
    }
    return t;
}
