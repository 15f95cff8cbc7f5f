// What a fighter's components need from the room: the fighter's network view, the room's session
// and its "finished" property, whether this engine hosts the room's match or plays in it, and
// which fighter is whose.
#pragma once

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

/// True when the engine is the host of its room's match: it moves every fighter and decides.
bool IsRoomHost(const engine::Engine& engine);
/// True when the engine plays in a room whose match a host runs (as a player, not the host).
bool PlaysHostedRoom(const engine::Engine& engine);
/// True when the engine plays in a friends' room: a hosted room that random joins never reach (it
/// is unlisted, named by its code), whose group goes back to its lobby after each match.
bool PlaysFriendsRoom(const engine::Engine& engine);
/// The scene of a friends' room's lobby, also the level its host loads between matches.
inline constexpr const char* kFriendsLobbyScene = "FriendsLobby";
/// True for this game's own fighter on the match's roster.
bool IsOwnFighter(const engine::SceneObject& fighter);
/// The player a fighter of a hosted room belongs to (the number the host made it with), or
/// kNoPlayer for a bot and outside a hosted room.
std::int32_t PlayerOf(const engine::SceneObject& fighter);

} // namespace game::match
