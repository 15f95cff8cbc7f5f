// Fighters and the room.
#include "game/match/net_rules.h"

#include "engine/core/engine.h"
#include "game/match/bump_math.h"
#include "game/match/character.h"
#include "game/match/match.h"
#include "game/match/match_tuning.h"
#include "game/match/roster.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

#include <cmath>

namespace game::match {

// Links fighters to the room and judges whether a push reported with "TakeDamage" could come from
// a real bump. PlausiblePush looks at the numbers alone; PlausiblePushOn starts with it and then
// searches the roster for one living fighter that fits in distance, size and strength together.
// Both take their limit from StrongestPush, so changing the bump constants moves both limits.
net::NetworkView* ViewOf(const engine::SceneObject& fighter) {
    return fighter.GetComponent<net::NetworkView>();
}

net::NetSession* RoomSession(const engine::Engine& engine) {
    net::NetSession* session = net::NetSession::Find(engine);
    return session && session->InRoom() ? session : nullptr;
}

bool RoomFinishedBeforeJoin(const engine::Engine& engine) {
    const net::NetSession* session = RoomSession(engine);
    if (!session)
        return false;
    const auto value = session->RoomProperty(kFinishedProperty);
    return value && !value->empty() &&
           session->RoomPropertySetter(kFinishedProperty) == netservice::kNoPlayer;
}

void RegisterRemovalCall(net::NetworkView& view, engine::Component& owner, const char* call,
                         RemovalHandler handler) {
    // The session is looked up through the engine when a call arrives, not held from registration,
    // so the callback keeps no session pointer that could go stale.
    engine::Engine* engine = &owner.GetEngine();
    view.RegisterRpc(
        call, owner, net::RpcPolicy::OwnerOnly,
        [engine, handler = std::move(handler)](const netservice::Values& args, const net::RpcInfo& info) {
            const std::string* name = net::Arg<std::string>(args, 0);
            const std::int32_t* id = net::Arg<std::int32_t>(args, 1);
            if (name && id)
                handler(*name, *id, !info.local);
            else if (net::NetSession* session = net::NetSession::Find(*engine))
                session->CountDropped(net::Dropped::BadArguments);
        });
}

namespace {
/// The strongest push a pusher of `size` gives: a boosted same-way hit for a player's fighter, a
/// same-way rear hit (the push times the pushed one's size, which cancels its division) for a bot.
float StrongestPush(float size, bool boostable) {
    // A pusher of size 2 gives at most 2 x 30 x 3 = 180, or 540 with the boost.
    const float base = size * match_tuning::kAngleForceSame * match_tuning::kPushMultiplier;
    return boostable ? base * match_tuning::kBoostFactor : base;
}
} // namespace

bool PlausiblePush(const engine::Vec3& push, float otherSize) {
    // The finite test cannot be left to the range tests, because every comparison with NaN is
    // false and NaN would pass them.
    if (!std::isfinite(otherSize) || otherSize < match_tuning::kStartSize || otherSize > kMaxFighterSize)
        return false;
    if (!std::isfinite(push.x) || !std::isfinite(push.y) || !std::isfinite(push.z))
        return false;
    // The push direction is horizontal; a boosted same-way hit is the strongest push a size gives.
    const float strongest = StrongestPush(otherSize, true);
    const float horizontal = std::sqrt(push.x * push.x + push.z * push.z);
    // The small margins absorb float rounding: a horizontal push of 100 may have a vertical part
    // of 0.101, and size 2 may push up to 540.54.
    return std::fabs(push.y) <= 1e-3f * (1.0f + horizontal) && horizontal <= strongest * 1.001f;
}

bool PlausiblePushOn(const engine::SceneObject& pushed, const engine::Vec3& push, float otherSize) {
    if (!PlausiblePush(push, otherSize))
        return false;
    const Match* match = Match::Of(pushed.GetEngine());
    if (!match)
        return true; // a bare world knows no fighters to check against
    const float horizontal = std::sqrt(push.x * push.x + push.z * push.z);
    const engine::Vec3 at = pushed.Position();
    for (const RosterEntry& entry : match->Fighters()) {
        const engine::SceneObject* pusher = entry.fighter.Get();
        if (!pusher || pusher == &pushed || !entry.alive)
            continue;
        const Character* character = pusher->GetComponent<Character>();
        const float speedCap = character ? character->vMax : match_tuning::kDefaultVMax;
        // Two fighters at scale 1 with the default cap reach 1 x (1 + 1) + 5.5 x 0.5 = 4.75 units.
        const float reach = match_tuning::kBumpReach * (pushed.LocalScale().y + pusher->LocalScale().y) +
                            speedCap * match_tuning::kPushLagSeconds;
        const engine::Vec3 d = pusher->Position() - at;
        // Only the horizontal distance counts, compared squared to save the root.
        if (d.x * d.x + d.z * d.z > reach * reach)
            continue;
        // A claimed size below the roster's passes, but it also lowers the strength allowed below,
        // which is computed from the claim.
        if (otherSize > entry.size * 1.001f)
            continue;
        if (horizontal <= StrongestPush(otherSize, !entry.bot) * 1.001f)
            return true;
    }
    // No single fighter met all the tests; a near one and a big enough one do not add up to a
    // match.
    return false;
}

} // namespace game::match
