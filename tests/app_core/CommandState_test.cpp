// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/CommandState.h"

#include <gtest/gtest.h>

using namespace CommandState;

namespace {
struct FeatureCase
{
    const char *name;
    int rights;
    const char *model;
    bool liveValid;
    bool configInMemory;
    FeatureCommands expected;
};

FeatureCommands all(bool on)
{
    return {on, on, on, on, on, on, on, on, on, on, on, on, on};
}
} // namespace

TEST(EnableFeatureCommands, FollowsTheRightsWord)
{
    FeatureCommands onlyDevicePage;
    onlyDevicePage.fieldDevicePage = true;
    FeatureCommands health;
    health.fieldDevicePage = health.checkHealth = true;
    FeatureCommands analysis;
    analysis.analysisPage = analysis.sigAnalysis = analysis.aquireData = true;
    FeatureCommands allButPosTuneAndApply = all(true);
    allButPosTuneAndApply.posTune = false;
    allButPosTuneAndApply.apply = false;
    FeatureCommands allButApply = all(true);
    allButApply.apply = false;
    FeatureCommands network;
    network.networkPage = true;
    FeatureCommands users;
    users.userSettings = true;
    FeatureCommands configure;
    configure.fieldDevicePage = configure.configNemorak = configure.calibrate = true;
    FeatureCommands tuneNoPage;
    tuneNoPage.pidTune = true;
    tuneNoPage.monitor = true;

    const FeatureCase cases[] = {
        {"nobody", 0, "", false, false, FeatureCommands{}},
        {"only Active Device", 4, "Nemorak 3", true, true, onlyDevicePage},
        {"Check Health", 20, "", false, false, health},
        {"Test Performance alone opens Analysis", 512, "", false, false, analysis},
        {"all on a Nemorak NT: no positioner tuning", 8191, "Nemorak NT", true, false, allButPosTuneAndApply},
        {"all on a Nemorak NTJ", 8191, "Nemorak NTJ", true, true, [] { auto c = all(true); c.posTune = false; return c; }()},
        {"all on a Nemorak II, nothing in memory", 8191, "Nemorak II", true, false, allButApply},
        {"all on a Nemorak 3 with a configuration", 8191, "Nemorak 3", true, true, all(true)},
        {"all, configuration but no live device", 8191, "Nemorak 3", false, true, allButApply},
        {"Network", 1, "", false, false, network},
        {"Users", 4096, "", false, false, users},
        {"Configure", 12, "", false, false, configure},
        {"commands without their page", 1024 | 128, "", false, false, tuneNoPage},
        {"bits above 12 are ignored", 0x6000, "Nemorak 3", true, true, FeatureCommands{}},
    };
    for (const FeatureCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EnableFeatureCommands(c.rights, QString::fromLatin1(c.model), c.liveValid, c.configInMemory),
                  c.expected);
    }
}

TEST(EnableFeatureCommands, TunePositionerNeedsBit11AndATunableModel)
{
    for (const char *model : {"Nemorak II", "Nemorak 3"}) {
        EXPECT_TRUE(EnableFeatureCommands(1 << 11, QString::fromLatin1(model), true, false).posTune) << model;
        EXPECT_FALSE(EnableFeatureCommands(8191 & ~(1 << 11), QString::fromLatin1(model), true, false).posTune) << model;
    }
    for (const char *model : {"Nemorak NT", "Nemorak NTJ", "", "nemorak 3"})
        EXPECT_FALSE(EnableFeatureCommands(8191, QString::fromLatin1(model), true, false).posTune) << model;
}

TEST(SetFileCommandState, TransitionsOverRightsAndTheLiveConfiguration)
{
    const FileCommands none{};
    const FileCommands allOn{true, true, true, true, true, true, true, true};
    FileCommands openNew;
    openNew.open = openNew.newFile = true;
    FileCommands openNoApply = allOn;
    openNoApply.apply = false;
    struct Case
    {
        const char *name;
        FileCommands from;
        FileCommandState state;
        int rights;
        bool liveValid;
        FileCommands expected;
    } cases[] = {
        {"none disables everything", allOn, FileCommandState::None, 8191, true, none},
        {"offered with Files", none, FileCommandState::Offered, 2, false, openNew},
        {"offered without Files changes nothing", none, FileCommandState::Offered, 8191 & ~2, true, none},
        {"offered keeps the rest", allOn, FileCommandState::Offered, 0, false, allOn},
        {"open with transfer and a device", none, FileCommandState::Open, 32, true, allOn},
        {"open without a device", none, FileCommandState::Open, 8191, false, openNoApply},
        {"open without transfer rights", none, FileCommandState::Open, 8191 & ~32, true, openNoApply},
        {"open withdraws apply", allOn, FileCommandState::Open, 0, false, openNoApply},
        {"closed keeps Open and New", allOn, FileCommandState::Closed, 8191, true, openNew},
        {"closed keeps them off", none, FileCommandState::Closed, 8191, true, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetFileCommandState(c.from, c.state, c.rights, c.liveValid), c.expected);
    }
}
