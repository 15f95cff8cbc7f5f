// The game's two attachments to the timed-rewards package: TimedRewardHook writes each claimed
// reward to the log while it is enabled, and RewardClaimed pays coins into the inventory when the
// scene calls it.
#pragma once

#include "engine/core/component.h"

#include <cstdint>

namespace game {

class TimedRewardHook : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    /// Logs the reward's unit text, then its amount.
    void OnTimedRewardClaimed(int32_t index);

private:
    int m_Subscription = 0;
};

class RewardClaimed : public engine::Component {
public:
    /// Pays `value` coins into the inventory.
    void OnClaimed(int32_t value);
};

} // namespace game
