// SPDX-License-Identifier: GPL-2.0-or-later
// The alarm label's timer logic. The health status reader raises and clears the alarm; a click
// on the label mutes it. A 1000 ms timer ticks while the alarm is shown: sounding beeps and
// flashes, muted only flashes, stopping turns the label to its maroon resting look and stops the
// timer.
#pragma once

class AlarmLabelState
{
public:
    /// Interval of the alarm timer, in ms: one beep and one flash step per second.
    static constexpr int kTickMs = 1000;

    enum class Mode { Sounding, Muted, Stopping };
    /// Look of the label: red background with white text (readable), red on red (the word
    /// disappears), the maroon resting look (a dark label whose word stays readable).
    enum class Look { WhiteOnRed, RedOnRed, Maroon };

    struct Tick
    {
        bool beep = false;
        bool stopTimer = false;
    };

    /// AlarmRaised: mode sounding; the caller starts the timer.
    void raise();
    /// AlarmCleared: mode stopping (the next tick ends the display).
    void clear();
    /// A click on the label: a sounding alarm goes on flashing without sound. A click on an
    /// alarm that is already stopping leaves it stopping, so a cleared alarm never flashes on.
    void acknowledge();
    /// One timer tick; tells whether to beep and whether to stop the timer.
    Tick tick();

    Mode mode() const { return m_mode; }
    Look look() const { return m_look; }
    bool phaseOn() const { return m_phaseOn; }
    bool running() const { return m_running; }

private:
    void flash();

    Mode m_mode = Mode::Stopping;
    Look m_look = Look::Maroon;
    bool m_phaseOn = false;
    bool m_running = false;
};
