// What a fighter's components need from the room: the fighter's network view, the room's session
// and its "finished" property, and the bounds a push from a peer must keep.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Component;
class Engine;
class SceneObject;
} // namespace engine

namespace game::net {
class NetSession;
class NetworkView;
} // namespace game::net

namespace game::match {

/// The fighter's network view, or null (single-player templates and bare test worlds have none).
net::NetworkView* ViewOf(const engine::SceneObject& fighter);
/// The engine's session while it is in a room, else null.
net::NetSession* RoomSession(const engine::Engine& engine);
/// The room's match was decided before this client joined: the "finished" property holds a value
/// that came with the room's state on joining. A value some member sets while this client is in
/// the room decides nothing here: this client's referee decides the match from what it sees.
bool RoomFinishedBeforeJoin(const engine::Engine& engine);

/// What a removal announcement carries: the fighter's object name, its view id, and whether the
/// call came from the room (false for this client's own call to everyone).
using RemovalHandler = std::function<void(const std::string& name, std::int32_t viewId, bool fromRoom)>;
/// Registers the owner-only announcement `call` ("OnPlayerDestroy", "OnSceneObjectDestroy") on the
/// fighter's view for `owner`; calls without a name and a view id are dropped and counted.
void RegisterRemovalCall(net::NetworkView& view, engine::Component& owner, const char* call,
                         RemovalHandler handler);

/// Room property set by the winner's owner.
inline constexpr const char* kFinishedProperty = "finished";
inline constexpr const char* kFinishedValue = "true";

/// A fighter's bump size never exceeds this: it starts at 2 and grows by each victim's size, so
/// it is at most 2 times the fighters a room can hold (the relay's 64 players).
inline constexpr float kMaxFighterSize = 128.0f;
/// Whether a push and the pusher's size received with "TakeDamage" can come from a real bump:
/// finite, horizontal, the size between the start size and kMaxFighterSize, and the push no
/// longer than the strongest bump that size gives (a boosted hit at the same-way angle factor).
bool PlausiblePush(const engine::Vec3& push, float otherSize);
/// Whether a "TakeDamage" push on `pushed` can come from a bump with a fighter this client knows:
/// some other fighter alive here must be close enough to touch `pushed` (their two reaches, plus
/// what its speed cap covers in kPushLagSeconds), the claimed size must not exceed the size that
/// fighter has on this client's roster (the start size plus the victims seen here), and the push
/// must be no stronger than that size gives (a boosted hit only from a player's fighter).
bool PlausiblePushOn(const engine::SceneObject& pushed, const engine::Vec3& push, float otherSize);

} // namespace game::match
