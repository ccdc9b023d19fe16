// SPDX-License-Identifier: GPL-2.0-or-later
// How a link learns whether watching a quick line pays: it keeps to the way measured faster,
// tries the other now and then, follows the machine when that changes (an idle machine, then a
// busy one, then idle again), and never watches while its thread keeps being preempted. Wait
// times and preemptions are fed as the link would measure them.
#include "comms/WatchTuner.h"

#include <gtest/gtest.h>

#include <random>

namespace {

/// A thread that is never preempted.
WatchTuner::PreemptionCounter never()
{
    return [] { return 0L; };
}

/// A thread preempted `perPeriod` times in each period (the counter is read once a period).
WatchTuner::PreemptionCounter preempted(long perPeriod)
{
    return [perPeriod, n = 0L]() mutable { return n += perPeriod; };
}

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
        {"busy machine: watching is slower", 70'000, 60'000, 0.2, false},
        {"no difference: it stays asleep", 60'000, 60'000, 0.01, false},
        {"within the margin: it stays asleep", 59'000, 60'000, 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(7);
        WatchTuner tuner(never());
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
    WatchTuner tuner(never());
    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.2, random);
    EXPECT_TRUE(tuner.watchingUsually()) << "idle";
    run(tuner, 10 * WatchTuner::kPeriod, 80'000, 60'000, 0.2, random);
    EXPECT_FALSE(tuner.watchingUsually()) << "busy";
    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.2, random);
    EXPECT_TRUE(tuner.watchingUsually()) << "idle again";
}

TEST(WatchTuner, AFewSlowWaitsDoNotTurnIt)
{
    // a trial with outliers (a wait now and then much longer) is judged by its median
    WatchTuner tuner(never());
    for (int period = 0; period < 20; ++period) {
        for (int i = 0; i < WatchTuner::kPeriod; ++i) {
            const bool watching = tuner.watching();
            qint64 ns = watching ? 40'000 : 60'000;
            if (i % 5 == 0)
                ns = 3'000'000;
            tuner.record(ns);
        }
    }
    EXPECT_TRUE(tuner.watchingUsually());
}

TEST(WatchTuner, NeverWatchesWhileTheThreadKeepsBeingPreempted)
{
    // on a busy machine watching may even look quicker for the wait itself, yet the exchange
    // as a whole gets slower: the preemptions decide, before the medians
    const long limit = static_cast<long>(WatchTuner::kMostPreemptedShare * WatchTuner::kPeriod);
    struct Busy
    {
        const char *what;
        long perPeriod;
        bool watches;
    };
    const Busy cases[] = {
        {"never preempted", 0, true},
        {"preempted at the limit", limit, true},
        {"preempted past the limit", limit + 1, false},
        {"preempted at almost every wait", WatchTuner::kPeriod - 10, false},
    };
    for (const Busy &c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(3);
        WatchTuner tuner(preempted(c.perPeriod));
        const double share = run(tuner, 20 * WatchTuner::kPeriod, 36'000, 40'000, 0.05, random);
        EXPECT_EQ(tuner.watchingUsually(), c.watches);
        if (!c.watches) {
            EXPECT_LE(share, static_cast<double>(WatchTuner::kTrial) / WatchTuner::kPeriod / 20 + 1e-9)
                << "only the first period's trial may watch";
        }
    }
}

TEST(WatchTuner, WatchesAgainOnceTheMachineIsIdle)
{
    std::mt19937 random(5);
    long count = 0;
    long perPeriod = 100;
    WatchTuner tuner([&] { return count += perPeriod; });
    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.1, random);
    EXPECT_FALSE(tuner.watchingUsually()) << "busy";
    perPeriod = 0;
    run(tuner, 10 * WatchTuner::kPeriod, 40'000, 60'000, 0.1, random);
    EXPECT_TRUE(tuner.watchingUsually()) << "idle";
}

} // namespace
