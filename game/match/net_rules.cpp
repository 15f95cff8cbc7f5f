// Fighters and the room.
#include "game/match/net_rules.h"

#include "engine/core/engine.h"
#include "game/match/bump_math.h"
#include "game/match/match_tuning.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

#include <cmath>

namespace game::match {

net::NetworkView* ViewOf(const engine::SceneObject& fighter) {
    return fighter.GetComponent<net::NetworkView>();
}

net::NetSession* RoomSession(const engine::Engine& engine) {
    net::NetSession* session = net::NetSession::Find(engine);
    return session && session->InRoom() ? session : nullptr;
}

bool RoomMatchFinished(const engine::Engine& engine) {
    const net::NetSession* session = RoomSession(engine);
    if (!session)
        return false;
    const auto value = session->RoomProperty(kFinishedProperty);
    return value && !value->empty();
}

void RegisterRemovalCall(net::NetworkView& view, engine::Component& owner, const char* call,
                         RemovalHandler handler) {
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

bool PlausiblePush(const engine::Vec3& push, float otherSize) {
    if (!std::isfinite(otherSize) || otherSize < match_tuning::kStartSize || otherSize > kMaxFighterSize)
        return false;
    if (!std::isfinite(push.x) || !std::isfinite(push.y) || !std::isfinite(push.z))
        return false;
    // The push direction is horizontal; a boosted same-way hit is the strongest push a size gives.
    const float strongest = otherSize * match_tuning::kAngleForceSame * match_tuning::kPushMultiplier *
                            match_tuning::kBoostFactor;
    const float horizontal = std::sqrt(push.x * push.x + push.z * push.z);
    return std::fabs(push.y) <= 1e-3f * (1.0f + horizontal) && horizontal <= strongest * 1.001f;
}

} // namespace game::match
