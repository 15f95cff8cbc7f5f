// The values of the fighter templates and arena match objects that the game's feel rests on,
// in one place: body mass and drag, collider size, navigation agent settings.
#pragma once

namespace content::match {

/// Fighter body (player and bots alike).
inline constexpr float kFighterMass = 10.0f; // kg; the drive force is 24.5 N at full drive
inline constexpr float kFighterDrag = 0.0f;  // per second
/// Low grip on the floor: a bumped fighter slides a long way before its drive catches it, yet
/// friction (0.24 x the floor's 0.5, about 12 N at 10 kg) stays well under the drive.
inline constexpr float kFighterFriction = 0.24f;
/// Fighters meet elastically, so even a head-on meeting throws both back at full speed.
inline constexpr float kFighterBounciness = 1.0f;
inline constexpr float kFighterRadius = 0.65f; // ball collider radius, metres at scale 1
inline constexpr float kFighterHeight = 2.0f;  // headroom of the navigation agent, metres

/// Navigation agent of the bots.
inline constexpr float kAgentSpeed = 5.5f;
inline constexpr float kAgentAcceleration = 20.0f;
inline constexpr float kAgentStoppingDistance = 0.0f;
inline constexpr float kAgentRadius = 0.65f;
/// Navigation surface: how far from the edge the bots' paths keep.
inline constexpr float kNavAgentRadius = 1.2f;

/// Largest distance from the island's centre of the waypoints after the four spawn points
/// (metres): a patrolling bot turns near them, so its turns stay well inside the rim.
inline constexpr float kInnerWaypointRadius = 4.0f;

} // namespace content::match
