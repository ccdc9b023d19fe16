// SPDX-License-Identifier: GPL-2.0-or-later
// How a link learns whether watching a quick line pays: it keeps to the way measured faster,
// tries the other now and then, and follows the machine when that changes (an idle machine, then
// a busy one, then idle again). Exchange times are fed as the link would measure them.
#include "comms/WatchTuner.h"

#include <gtest/gtest.h>

#include <random>

namespace {

/// Feeds `waits` waits taking `watchNs` when watching and `sleepNs` when sleeping, each with up
/// to +-`noise` of itself at random; returns the share of the waits that watched.
double run(WatchTuner &tuner, int waits, qint64 watchNs, qint64 sleepNs, double noise, std::mt19937 &random)
{
    std::uniform_real_distribution<double> jitter(1.0 - noise, 1.0 + noise);
    int watched = 0;
    for (int i = 0; i < waits; ++i) {
        const bool watching = tuner.watching();
        watched += watching ? 1 : 0;
        tuner.record(static_cast<qint64>(static_cast<double>(watching ? watchNs : sleepNs) * jitter(random)));
    }
    return static_cast<double>(watched) / waits;
}

struct Case
{
    const char *what;
    qint64 watchNs;
    qint64 sleepNs;
    double noise;
    bool watchingAtEnd;
};

TEST(WatchTuner, KeepsToTheFasterWay)
{
    const Case cases[] = {
        {"idle machine: watching is a quarter faster", 45'000, 60'000, 0.2, true},
        {"busy machine: watching makes the exchanges slower", 70'000, 60'000, 0.2, false},
        {"no difference: it stays asleep", 60'000, 60'000, 0.01, false},
        {"within the margin: it stays asleep", 59'000, 60'000, 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(7);
        WatchTuner tuner;
        const double share = run(tuner, 40 * WatchTuner::kPeriod, c.watchNs, c.sleepNs, c.noise, random);
        EXPECT_EQ(tuner.watchingUsually(), c.watchingAtEnd);
        // trying the other way costs no more than its trial share
        const double trial = static_cast<double>(WatchTuner::kTrial) / WatchTuner::kPeriod;
        if (c.watchingAtEnd)
            EXPECT_GE(share, 1.0 - trial - 0.05);
        else
            EXPECT_LE(share, trial + 0.01);
    }
}

TEST(WatchTuner, FollowsTheMachineWhenItChanges)
{
    std::mt19937 random(11);
    WatchTuner tuner;
    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.2, random);
    EXPECT_TRUE(tuner.watchingUsually()) << "idle";
    run(tuner, 10 * WatchTuner::kPeriod, 80'000, 60'000, 0.2, random);
    EXPECT_FALSE(tuner.watchingUsually()) << "busy";
    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.2, random);
    EXPECT_TRUE(tuner.watchingUsually()) << "idle again";
}

TEST(WatchTuner, ExchangesThatHadTheThreadPutAsideCountInFull)
{
    // a busy machine: watching makes most exchanges shorter, but every eighth has the thread put
    // aside for 3 ms; sleeping is slower as a rule and put aside once in 64: sleeping wins
    WatchTuner tuner;
    int n = 0;
    for (int i = 0; i < 20 * WatchTuner::kPeriod; ++i, ++n) {
        const bool watching = tuner.watching();
        const qint64 ns = watching ? (n % 8 == 0 ? 3'000'000 : 20'000) : (n % 64 == 0 ? 3'000'000 : 30'000);
        tuner.record(ns);
    }
    EXPECT_FALSE(tuner.watchingUsually());
}

TEST(WatchTuner, ABusyMachineEndsWatchingAndTryingUntilItIsIdleAgain)
{
    std::mt19937 random(9);
    WatchTuner tuner;
    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.1, random);
    ASSERT_TRUE(tuner.watchingUsually()) << "idle";

    // busy: every 50th exchange has the thread put aside, whichever the way, and watching even
    // looks quicker otherwise; after the period that shows it, nothing watches at all
    int n = 0;
    int watched = 0;
    for (int i = 0; i < 10 * WatchTuner::kPeriod; ++i, ++n) {
        const bool watching = tuner.watching();
        if (i >= WatchTuner::kPeriod && watching)
            ++watched;
        tuner.record(n % 50 == 0 ? 3'000'000 : (watching ? 20'000 : 30'000));
    }
    EXPECT_FALSE(tuner.watchingUsually()) << "busy";
    EXPECT_EQ(watched, 0) << "no trial watches on a busy machine";

    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.1, random);
    EXPECT_TRUE(tuner.watchingUsually()) << "idle again";
}

} // namespace
