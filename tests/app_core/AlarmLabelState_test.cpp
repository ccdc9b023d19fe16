// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/AlarmLabelState.h"

#include <gtest/gtest.h>

using Look = AlarmLabelState::Look;
using Mode = AlarmLabelState::Mode;

TEST(AlarmLabelState, BeepsEachTickWhileSoundingThenOnlyFlashesThenTurnsMaroon)
{
    AlarmLabelState s;
    EXPECT_EQ(s.look(), Look::Maroon);
    EXPECT_FALSE(s.running());
    s.raise();
    EXPECT_TRUE(s.running());
    struct Step
    {
        const char *event; // "tick", "click", "clear"
        bool beep;
        bool stop;
        Look look;
    } steps[] = {
        {"tick", true, false, Look::WhiteOnRed},
        {"tick", true, false, Look::RedOnRed},
        {"tick", true, false, Look::WhiteOnRed},
        {"click", false, false, Look::WhiteOnRed},
        {"tick", false, false, Look::RedOnRed},
        {"tick", false, false, Look::WhiteOnRed},
        {"clear", false, false, Look::WhiteOnRed},
        {"tick", false, true, Look::Maroon},
    };
    int i = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(i++);
        const std::string event = step.event;
        if (event == "click") {
            s.acknowledge();
        } else if (event == "clear") {
            s.clear();
        } else {
            const AlarmLabelState::Tick t = s.tick();
            EXPECT_EQ(t.beep, step.beep);
            EXPECT_EQ(t.stopTimer, step.stop);
        }
        EXPECT_EQ(s.look(), step.look);
    }
    EXPECT_FALSE(s.running());
    EXPECT_FALSE(s.phaseOn());
}

TEST(AlarmLabelState, AClickAfterTheAlarmClearedDoesNotKeepItFlashing)
{
    AlarmLabelState s;
    s.raise();
    s.tick();
    s.clear();
    s.acknowledge();
    EXPECT_EQ(s.mode(), Mode::Stopping);
    EXPECT_TRUE(s.tick().stopTimer);
    EXPECT_EQ(s.look(), Look::Maroon);
}

TEST(AlarmLabelState, ARaisedAlarmSoundsAgainAfterAMutedOne)
{
    AlarmLabelState s;
    s.raise();
    s.acknowledge();
    EXPECT_FALSE(s.tick().beep);
    s.raise();
    EXPECT_TRUE(s.tick().beep);
}
