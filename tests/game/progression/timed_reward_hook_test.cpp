// The game's attachments to the timed rewards: one log pair per claim while the hook is enabled,
// and the coin payout of a claim straight into the inventory and the HUD.
#include "engine/core/log.h"
#include "engine/services/timed_rewards.h"
#include "game/progression/timed_reward_hook.h"
#include "progress_world.h"

#include <gtest/gtest.h>

namespace {

using engine::rewards::TimedRewards;

class TimedRewardHookTest : public testing::Test {
protected:
    std::string path = progresstest::PrefsPathForTest();
    void TearDown() override { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
};

TEST_F(TimedRewardHookTest, EachClaimIsLoggedOnceWhileTheHookIsEnabled) {
    progresstest::ProgressWorld w(path);
    const size_t handlers = TimedRewards::Claimed(w.h.engine).Count();
    engine::SceneObject& holder = w.h.engine.CreateObject("Rewards");
    auto& rewards = holder.AddComponent<TimedRewards>();
    rewards.rewards = {{"coins", 25, "ui/coins"}, {"gems", 3, "ui/gem"}};
    rewards.waitSeconds = 0.0;
    auto& hook = holder.AddComponent<game::TimedRewardHook>();
    w.h.Step();

    hook.SetEnabled(false);
    hook.SetEnabled(true);
    engine::LogCapture log;
    ASSERT_TRUE(rewards.Claim(1));
    ASSERT_EQ(log.Lines().size(), 1u) << "one line in words, no bare values";
    EXPECT_EQ(log.Lines()[0].text, "Timed reward claimed: 3 gems");

    log.Clear();
    hook.SetEnabled(false);
    ASSERT_TRUE(rewards.Claim(0));
    EXPECT_TRUE(log.Lines().empty()); // a disabled hook hears nothing

    hook.SetEnabled(true);
    w.h.engine.Destroy(holder);
    w.h.Step();
    EXPECT_EQ(TimedRewards::Claimed(w.h.engine).Count(), handlers); // a destroyed hook is unsubscribed
}

TEST_F(TimedRewardHookTest, ClaimedCoinsReachTheInventoryAndTheHudAtOnce) {
    progresstest::ProgressWorld w(path);
    auto& payout = w.h.engine.CreateObject("Payout").AddComponent<game::RewardClaimed>();
    payout.OnClaimed(25);
    EXPECT_EQ(w.inventory->Coins(), 125);
    EXPECT_EQ(w.CoinsLabel(), "125");
    w.h.Step();
    EXPECT_EQ(progresstest::ReadBack(path).GetInt("Coins"), 125); // saved right after the payment
}

} // namespace
