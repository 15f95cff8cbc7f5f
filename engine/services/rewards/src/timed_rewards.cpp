// Timed rewards: claim timing against the stored last-claim time, and the claim notification.
#include "engine/services/timed_rewards.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace engine::rewards {

namespace {
// A type of its own keeps this event apart from other int32_t events held by the engine.
struct ClaimNotification {
    Event<int32_t> event;
};
} // namespace

Event<int32_t>& TimedRewards::Claimed(Engine& engine) {
    return engine.Local<ClaimNotification>().event;
}

void TimedRewards::OnEnable() {
    // The first enabled instance keeps the slot; later ones leave it alone.
    if (!GetEngine().Singleton<TimedRewards>())
        GetEngine().SetSingleton(this);
}

void TimedRewards::OnDisable() {
    // Disabling a second instance must not unregister the first.
    if (GetEngine().Singleton<TimedRewards>() == this)
        GetEngine().SetSingleton<TimedRewards>(nullptr);
}

double TimedRewards::Now() const {
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double TimedRewards::LastClaim() const {
    const Prefs& prefs = GetEngine().GetPrefs();
    if (!prefs.HasKey(kLastClaimKey))
        return -INFINITY;
    const std::string text = prefs.GetString(kLastClaimKey);
    char* end = nullptr;
    const double stored = std::strtod(text.c_str(), &end);
    // The number must span the whole text, so "12abc" counts as unreadable.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(stored))
        return -INFINITY; // unreadable: let the player claim rather than wait forever
    return std::min(stored, Now());
}

double TimedRewards::SecondsUntilClaim() const {
    // With a last claim at 1000, a wait of 14400 and the clock at 5000, 10400 seconds remain; a
    // last claim of minus infinity gives 0.
    const double left = LastClaim() + waitSeconds - Now();
    return left > 0.0 ? left : 0.0;
}

const Reward* TimedRewards::GetReward(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(rewards.size()))
        return nullptr;
    return &rewards[index];
}

bool TimedRewards::Claim(int32_t index) {
    if (!GetReward(index) || !CanClaim())
        return false;
    Prefs& prefs = GetEngine().GetPrefs();
    // Fixed notation keeps whole seconds; default stream formatting would shorten 1700000123 to
    // 1.7e+09.
    prefs.SetString(kLastClaimKey, Str(std::fixed, Now()));
    prefs.Save();
    // Raised after the new time is stored, so handlers that query the wait see it already
    // restarted.
    Claimed(GetEngine()).Raise(index);
    return true;
}

} // namespace engine::rewards
