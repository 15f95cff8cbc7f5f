// Small helpers the match components share: the camera rig, haptic pulses gated by the vibration
// setting, animation triggers on a fighter, the play mode, and additive tweens run as routines.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <string_view>

namespace engine {
class Engine;
}

namespace game {

class FollowTarget;

enum class HapticKind { LightImpact, MediumImpact, Success, Failure };

namespace match {

/// True when the director's play mode is "Multiplayer".
bool IsMultiplayer();
/// True when the director's play mode is "Singleplayer".
bool IsSingleplayer();
/// The object of the main camera, or null.
engine::SceneObject* MainCamera(const engine::Engine& engine);
/// The camera rig: the parent of the main camera, or null.
engine::SceneObject* CameraRig(const engine::Engine& engine);
/// The follow camera on the rig, or null.
FollowTarget* CameraFollow(const engine::Engine& engine);
/// One haptic pulse, only while the director's vibration setting is on.
void Vibrate(engine::Engine& engine, HapticKind kind);
/// Number of pulses asked for since start (kept for tests and the headless run).
int HapticCount(HapticKind kind);
/// Sets `trigger` on every active animation controller of `root` and its descendants.
void SetAnimTrigger(engine::SceneObject& root, std::string_view trigger);

/// Elastic ease-out (overshoots, then settles at 1), t in 0..1.
float EaseOutElastic(float t);
/// Quadratic ease-in-out, t in 0..1.
float EaseInOutQuad(float t);

/// Adds `delta` to the object's local scale over `duration` seconds after `delay`, following the
/// elastic ease-out. Adds only its own change each frame, so overlapping tweens add up.
engine::Routine AddScaleTween(engine::ObjectRef target, engine::Vec3 delta, float delay, float duration);
/// Moves the object's world position to `goal` over `duration` seconds after `delay`, quadratic
/// ease-in-out.
engine::Routine MoveTween(engine::ObjectRef target, engine::Vec3 goal, float delay, float duration);

} // namespace match
} // namespace game
