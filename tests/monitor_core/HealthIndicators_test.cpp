// SPDX-License-Identifier: GPL-2.0-or-later
// The health indicators' colour states for the reader's values: masked sources shown clear,
// masked groups yellow, the trip and alert bit sets, and status bits without a detail label.
#include "monitor/core/HealthIndicators.h"

#include "InstallTree.h"
#include "foundation/HelpTopics.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// An empty page selects a source indicator by caption alone; any other page selects a detail
// indicator that matches both page and caption. When nothing matches, a non-fatal failure is
// recorded and a static default indicator is returned, so the calling test keeps running.
const HealthIndicator &find(const QString &page, const QString &caption)
{
    for (const HealthIndicator &h : HealthIndicators::sources()) {
        if (page.isEmpty() && h.caption == caption)
            return h;
    }
    for (const HealthIndicator &h : HealthIndicators::details()) {
        if (h.page == page && h.caption == caption)
            return h;
    }
    static HealthIndicator none;
    ADD_FAILURE() << "no label " << qPrintable(page) << "/" << qPrintable(caption);
    return none;
}

// Shorthand for the state of a source indicator, looked up with an empty page.
THealthState source(const char *caption, const HealthValues &v) { return HealthIndicators::state(find({}, caption), v); }

TEST(HealthIndicators, SourceStates)
{
    // source, hardware, sensor, alert, mask -> states of SETPOINT, POSITIONER, ELECTRONICS, SENSORS, TRIP, ALERT
    const struct { HealthValues v; THealthState s[6]; } cases[] = {
        {{0, 0, 0, 0, 0xFFFF}, {hsClear, hsClear, hsClear, hsClear, hsClear, hsClear}},
        {{2, 0, 0, 0, 0}, {hsClear, hsClear, hsClear, hsClear, hsClear, hsClear}},       // masked source: clear
        {{3, 0, 0, 0, 0x0003}, {hsAlarm, hsAlarm, hsClear, hsClear, hsClear, hsClear}},
        {{0, 0x4000, 0, 0, 0x0080}, {hsClear, hsClear, hsAlarm, hsClear, hsClear, hsClear}},
        {{0, 0x4000, 0, 0, 0}, {hsClear, hsClear, hsMasked, hsClear, hsClear, hsClear}},
        {{0, 0, 0x0040, 0, 0x0040}, {hsClear, hsClear, hsClear, hsAlarm, hsClear, hsClear}},
        {{0, 0, 0, 0x0100, 0xFFFF}, {hsClear, hsClear, hsClear, hsClear, hsClear, hsAlarm}},
        {{0, 0, 0, 0x0020, 0x0000}, {hsClear, hsClear, hsClear, hsClear, hsMasked, hsClear}},
        {{0, 0, 0, 0x0027, 0x0004}, {hsClear, hsClear, hsClear, hsClear, hsAlarm, hsClear}},
        {{0, 0, 0, 0x2000, 0xFFFF}, {hsClear, hsClear, hsClear, hsClear, hsClear, hsClear}}, // bit 13: neither
    };
    // Same order as the six state columns of each case row.
    const char *captions[] = {"SETPOINT", "POSITIONER", "ELECTRONICS", "SENSORS", "TRIP", "ALERT"};
    // Pairs of rows show the mask at work: hardware 0x4000 with mask 0x0080 puts ELECTRONICS in
    // alarm, the same bit with mask 0 gives masked; alert 0x0020 with mask 0 gives TRIP masked,
    // while 0x0027 with mask 0x0004 gives TRIP alarm.
    for (const auto &c : cases) {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(source(captions[i], c.v), c.s[i]) << captions[i] << " hw=" << c.v.hardwareStatus
                                                        << " alert=" << c.v.alertStatus << " mask=" << c.v.alarmMask;
    }
}

TEST(HealthIndicators, DetailLabelsFollowTheirBitAndPageMask)
{
    // Hardware bit 0x4000 under mask bit 0x0080 raises NVRAM CHECKSUM only; WATCH DOG stays clear
    // because its own bit is not set.
    HealthValues v{0, 0x4000, 0, 0, 0x0080};
    EXPECT_EQ(HealthIndicators::state(find("Electronics", "NVRAM CHECKSUM"), v), hsAlarm);
    EXPECT_EQ(HealthIndicators::state(find("Electronics", "WATCH DOG"), v), hsClear);
    v.alarmMask = 0;
    EXPECT_EQ(HealthIndicators::state(find("Electronics", "NVRAM CHECKSUM"), v), hsMasked);

    // Alert bit 0x0100 raises POSITION SENSOR on the Alert page, while SUPPLY PRESSURE on the Trip
    // page stays clear for the same values.
    HealthValues alert{0, 0, 0, 0x0100, 0x0020};
    EXPECT_EQ(HealthIndicators::state(find("Alert", "POSITION SENSOR"), alert), hsAlarm);
    EXPECT_TRUE(find("Alert", "POSITION SENSOR").positionerOnly);
    EXPECT_EQ(HealthIndicators::state(find("Trip", "SUPPLY PRESSURE"), alert), hsClear);

    // Sensor bit 0x0010 with a zero mask gives masked on the Sensors page. The Electronics label
    // with the same caption stays clear because it reads the hardware word, which is 0 here.
    HealthValues sensor{0, 0, 0x0010, 0, 0};
    EXPECT_EQ(HealthIndicators::state(find("Sensors", "THERMOCOUPLE"), sensor), hsMasked);
    EXPECT_EQ(HealthIndicators::state(find("Electronics", "THERMOCOUPLE"), sensor), hsClear)
        << "the hardware thermocouple label reads the hardware word";
}

TEST(HealthIndicators, UnlabelledHardwareBitsLightOnlyTheSource)
{
    // These hardware bits have no detail label: each one alone, under mask 0x0080, must still
    // raise the ELECTRONICS source while every detail indicator stays clear.
    for (int bit : {8, 9, 10, 11, 13}) {
        const HealthValues v{0, static_cast<quint16>(1u << bit), 0, 0, 0x0080};
        EXPECT_EQ(source("ELECTRONICS", v), hsAlarm) << bit;
        for (const HealthIndicator &h : HealthIndicators::details())
            EXPECT_EQ(HealthIndicators::state(h, v), hsClear) << qPrintable(h.caption) << " bit " << bit;
    }
}

TEST(HealthIndicators, EveryStatusBitOfTheTablesHasOneLabel)
{
    // Each (word, bit) that the detail table names appears once; the help contexts are kept.
    QSet<QPair<int, int>> seen;
    for (const HealthIndicator &h : HealthIndicators::details()) {
        // The key pairs the word with the bit value, so the same bit may be named in different
        // words but only once within a word.
        const QPair<int, int> key{h.word, h.bits};
        EXPECT_FALSE(seen.contains(key)) << qPrintable(h.caption);
        seen.insert(key);
    }
    // Spot checks that some labels keep their help numbers; 0 means the label has no topic.
    EXPECT_EQ(find("Electronics", "DIVIDE BY ZERO").help, 1490);
    EXPECT_EQ(find("Alert", "CYCLE COUNT").help, 1230);
    EXPECT_EQ(find("Electronics", "PARALLEL INPUT").help, 0);
}

TEST(HealthIndicators, EveryHelpContextOfALabelIsAKnownTopicThatIsShipped)
{
    // A click on a label opens its topic: a number missing from the program's list (or its
    // page missing from the help folder) would open the contents instead.
    const QString helpFolder = InstallTree::sourceDataFolder() + QStringLiteral("/Bin/Help/");
    QList<HealthIndicator> all = HealthIndicators::sources();
    all += HealthIndicators::details();
    for (const HealthIndicator &h : all) {
        if (h.help == 0)
            continue;
        // A topic must both have a title in the program's list and have a page in the help folder.
        EXPECT_FALSE(HelpTopics::title(h.help).isEmpty()) << qPrintable(h.caption) << " " << h.help;
        EXPECT_TRUE(HelpTopics::hasTopic(helpFolder, h.help)) << qPrintable(h.caption) << " " << h.help;
    }
}

} // namespace
