// Timed-reward hook and the coin payout of a claim.
#include "game/progression/timed_reward_hook.h"

#include "engine/core/log.h"
#include "engine/services/timed_rewards.h"
#include "game/progression/inventory.h"

#include <string>

namespace game {

using engine::rewards::TimedRewards;

void TimedRewardHook::OnEnable() {
    // A nonzero m_Subscription marks a live subscription, so enabling twice in a row adds no
    // second handler and a claim is logged once.
    if (m_Subscription == 0)
        m_Subscription =
            TimedRewards::Claimed(GetEngine()).Add([this](int32_t index) { OnTimedRewardClaimed(index); });
}

void TimedRewardHook::OnDisable() {
    if (m_Subscription != 0)
        TimedRewards::Claimed(GetEngine()).Remove(m_Subscription);
    // Back to 0, or the check in OnEnable would skip subscribing after the next enable.
    m_Subscription = 0;
}

void TimedRewardHook::OnTimedRewardClaimed(int32_t index) {
    const TimedRewards* rewards = TimedRewards::Instance();
    // A null rewards object and an index without a reward both end in the error branch below.
    const engine::rewards::Reward* reward = rewards ? rewards->GetReward(index) : nullptr;
    if (!reward) {
        engine::LogError(engine::Str(Describe(), " OnTimedRewardClaimed() no reward at index ", index));
        return;
    }
    engine::LogInfo(engine::Str("Timed reward claimed: ", reward->amount, " ", reward->unit));
}

// Separate from the logging above: the amount is whatever the caller passes, not looked up from
// the reward. Without an inventory the call does nothing.
void RewardClaimed::OnClaimed(int32_t value) {
    if (Inventory::Instance)
        Inventory::Instance->AddCoins(value);
}

} // namespace game
