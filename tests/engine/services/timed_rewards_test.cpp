// Timed rewards: the wait between claims on an injected calendar clock, the stored timing state
// across runs, and the claim notification.
#include "engine/core/engine.h"
#include "engine/services/timed_rewards.h"
#include "support/harness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using engine::rewards::TimedRewards;

// The clock keeps the pointer it is given and reads it at each call, so a test moves time by
// changing its own variable, which must outlive the world.
struct RewardsWorld {
    explicit RewardsWorld(double* now, const std::string& path = {}) {
        // The store is opened before the component is created, so times saved by an earlier world
        // are there from its first step.
        if (!path.empty())
            h.engine.GetPrefs().Open(path);
        rewards = &h.engine.CreateObject("Rewards").AddComponent<TimedRewards>();
        rewards->rewards = {{"coins", 25, "ui/coins"}, {"coins", 100, "ui/chest"}};
        rewards->waitSeconds = 3600.0;
        rewards->clock = [now] { return *now; };
        h.Step();
    }
    test::Harness h;
    TimedRewards* rewards = nullptr;
};

TEST(TimedRewards, AClaimWaitsForTheWaitingTimeSinceTheLastOne) {
    double now = 1'700'000'000.0;
    RewardsWorld w(&now);
    EXPECT_EQ(TimedRewards::Instance(), w.rewards);
    EXPECT_TRUE(w.rewards->CanClaim()); // never claimed
    std::vector<int32_t> claimed;
    const int id = TimedRewards::Claimed(w.h.engine).Add([&](int32_t index) { claimed.push_back(index); });
    EXPECT_TRUE(w.rewards->Claim(1));
    EXPECT_FALSE(w.rewards->Claim(0));
    EXPECT_DOUBLE_EQ(w.rewards->SecondsUntilClaim(), 3600.0);
    now += 3599.0;
    EXPECT_FALSE(w.rewards->CanClaim());
    // 3599 + 1 makes exactly 3600 seconds, so the end of the wait already allows a claim.
    now += 1.0;
    EXPECT_TRUE(w.rewards->CanClaim());
    // The wait is over here, so the index alone causes the refusal. That Claim(0) then succeeds
    // shows a refused claim starts no new wait.
    EXPECT_FALSE(w.rewards->Claim(2));  // no such reward
    EXPECT_FALSE(w.rewards->Claim(-1)); // no such reward
    EXPECT_TRUE(w.rewards->Claim(0));
    // The handler holds a reference to claimed, which is destroyed before w, so it is removed
    // while both exist.
    TimedRewards::Claimed(w.h.engine).Remove(id);
    EXPECT_EQ(claimed, (std::vector<int32_t>{1, 0}));
    ASSERT_NE(w.rewards->GetReward(0), nullptr);
    EXPECT_EQ(w.rewards->GetReward(0)->amount, 25);
    EXPECT_EQ(w.rewards->GetReward(5), nullptr);
}

TEST(TimedRewards, TheWaitGoesOnAcrossRunsThroughThePreferenceStore) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("splash-rewards-" + std::to_string(::getpid()) + ".json"))
            .string();
    // A file left behind under the same process id would bring in an old claim.
    std::filesystem::remove(path);
    double now = 5000.0;
    {
        // The inner scope ends the first world before the second opens the file, so the claim can
        // reach the second through the file alone.
        RewardsWorld w(&now, path);
        EXPECT_TRUE(w.rewards->Claim(0));
    }
    now += 600.0;
    {
        RewardsWorld w(&now, path);
        EXPECT_TRUE(w.h.engine.GetPrefs().HasKey(TimedRewards::kLastClaimKey));
        // 600 of the 3600 seconds passed between the two worlds, which leaves 3000.
        EXPECT_DOUBLE_EQ(w.rewards->SecondsUntilClaim(), 3000.0);
    }
    std::filesystem::remove(path);
}

TEST(TimedRewards, UnusableStoredTimesNeverBlockTheClaimForever) {
    struct Case {
        const char* stored;
        double expectedWait;
    };
    // A clock set back counts the claim as made now; unreadable text counts as never claimed.
    for (const Case c : {Case{"99999999.0", 3600.0}, Case{"soon", 0.0}, Case{"", 0.0}, Case{"inf", 0.0}}) {
        double now = 1000.0;
        RewardsWorld w(&now);
        // The text is stored after the world has already stepped, so the expected waits hold
        // because the component takes the stored time when asked. With the clock at 1000, 99999999
        // lies in the future and gives one full wait, not the difference.
        w.h.engine.GetPrefs().SetString(TimedRewards::kLastClaimKey, c.stored);
        EXPECT_DOUBLE_EQ(w.rewards->SecondsUntilClaim(), c.expectedWait) << c.stored;
    }
}

TEST(TimedRewards, ADisabledInstanceIsNotTheRunningOne) {
    double now = 0.0;
    RewardsWorld w(&now);
    w.rewards->SetEnabled(false);
    // No step runs between the switch and the check, so the instance changes at once in both
    // directions.
    EXPECT_EQ(TimedRewards::Instance(), nullptr);
    w.rewards->SetEnabled(true);
    EXPECT_EQ(TimedRewards::Instance(), w.rewards);
}

} // namespace
