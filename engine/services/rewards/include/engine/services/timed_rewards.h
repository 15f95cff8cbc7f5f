// Timed rewards: a list of rewards (unit text, amount, picture) that the player may claim once a
// waiting time has passed since the last claim. A claim raises one app-wide notification with the
// index of the claimed reward. The timing state (the time of the last claim, in seconds of the
// calendar clock) lives in the preference store under the package's own key, so the wait goes on
// across runs. The clock is injectable for tests.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::rewards {

/// One reward of the list.
struct Reward {
    std::string unit;    // what is paid, as shown ("coins")
    int32_t amount = 0;  // how much of it
    std::string picture; // image resource shown beside it
};

class TimedRewards : public Component {
public:
    /// Preference key of the last claim time (seconds since the calendar epoch, as decimal text).
    static constexpr const char* kLastClaimKey = "TimedRewards.LastClaim";

    /// Claim notification shared by the whole app on `engine`: the index of the claimed reward.
    static Event<int32_t>& Claimed(Engine& engine);
    /// The running instance (the first enabled one), or null.
    static TimedRewards* Instance() { return s_instance.Get(); }

    /// The rewards, by index.
    std::vector<Reward> rewards;
    /// Seconds between two claims.
    double waitSeconds = 4.0 * 3600.0;
    /// Calendar clock in seconds; defaults to the system clock.
    std::function<double()> clock;

    /// The reward at `index`; null outside the list.
    const Reward* GetReward(int32_t index) const;
    /// Seconds left before a claim is possible (0 when it is).
    double SecondsUntilClaim() const;
    bool CanClaim() const { return SecondsUntilClaim() <= 0.0; }
    /// Claims reward `index`: false when it is not time yet or the index is outside the list;
    /// otherwise stores the claim time, writes the store and notifies every handler.
    bool Claim(int32_t index);

    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    /// Time of the last claim; none stored counts as long ago, a future one (clock set back) as now.
    double LastClaim() const;

    static inline const EngineInstance<TimedRewards> s_instance{};
};

} // namespace engine::rewards
