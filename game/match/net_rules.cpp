// Fighters and the room.
#include "game/match/net_rules.h"

#include "engine/core/engine.h"
#include "game/match/match.h"
#include "game/match/roster.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

namespace game::match {

net::NetworkView* ViewOf(const engine::SceneObject& fighter) {
    return fighter.GetComponent<net::NetworkView>();
}

net::NetSession* RoomSession(const engine::Engine& engine) {
    // A session can exist without being in a room; both cases become null here, so the helpers
    // below need only one test.
    net::NetSession* session = net::NetSession::Find(engine);
    return session && session->InRoom() ? session : nullptr;
}

bool RoomFinishedBeforeJoin(const engine::Engine& engine) {
    const net::NetSession* session = RoomSession(engine);
    if (!session)
        return false;
    const auto value = session->RoomProperty(kFinishedProperty);
    // The setter separates the cases: "true" with setter kNoPlayer gives true, the same value set
    // by player 3 gives false, and an empty value counts as unset.
    return value && !value->empty() &&
           session->RoomPropertySetter(kFinishedProperty) == netservice::kNoPlayer;
}

void RegisterRemovalCall(net::NetworkView& view, engine::Component& owner, const char* call,
                         RemovalHandler handler) {
    // The handler keeps this raw pointer after the function returns, so the engine must outlive
    // the registration.
    engine::Engine* engine = &owner.GetEngine();
    view.RegisterRpc(
        call, owner, net::RpcPolicy::OwnerOnly,
        [engine, handler = std::move(handler)](const netservice::Values& args, const net::RpcInfo& info) {
            const std::string* name = net::Arg<std::string>(args, 0);
            const std::int32_t* id = net::Arg<std::int32_t>(args, 1);
            // Pointers are tested, not values: an empty name or a view id of 0 still reaches the
            // handler.
            if (name && id)
                handler(*name, *id, !info.local);
            else if (net::NetSession* session = net::NetSession::Find(*engine))
                session->CountDropped(net::Dropped::BadArguments);
        });
}

bool IsRoomHost(const engine::Engine& engine) {
    const net::NetSession* session = RoomSession(engine);
    return session && session->IsHost();
}

bool PlaysHostedRoom(const engine::Engine& engine) {
    const net::NetSession* session = RoomSession(engine);
    // Excluding the host means this and IsRoomHost are never both true for the same session state.
    return session && session->RoomHosted() && !session->IsHost();
}

bool PlaysFriendsRoom(const engine::Engine& engine) {
    // The order matters: PlaysHostedRoom is true only with a session in a room, which makes the
    // dereference after it valid.
    return PlaysHostedRoom(engine) && !RoomSession(engine)->GetClient().CurrentRoomOptions().visible;
}

bool IsOwnFighter(const engine::SceneObject& fighter) {
    const Match* match = Match::Of(fighter.GetEngine());
    const RosterEntry* entry = match ? match->Fighters().Find(fighter) : nullptr;
    return entry && entry->own;
}

std::int32_t PlayerOf(const engine::SceneObject& fighter) {
    const net::NetworkView* view = ViewOf(fighter);
    // The room itself owns a hosted fighter's view, so the owner can't name the player; the first
    // instantiation value does.
    if (!view || view->Owner() != netservice::kRoomOwner)
        return netservice::kNoPlayer;
    const std::int32_t* player = net::Arg<std::int32_t>(view->InstantiationData(), 0);
    return player ? *player : netservice::kNoPlayer;
}

} // namespace game::match
