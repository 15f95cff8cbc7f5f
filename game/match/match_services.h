// Small helpers the match components share: the camera rig, haptic pulses gated by the vibration
// setting and animation triggers on a fighter.
#pragma once

#include "engine/core/object.h"

#include <string_view>

namespace engine {
class Engine;
}

namespace game {

class FollowTarget;

enum class HapticKind { LightImpact, MediumImpact, Success, Failure };

namespace match {

/// The object of the main camera, or null.
engine::SceneObject* MainCamera(const engine::Engine& engine);
/// The camera rig: the parent of the main camera, or null.
engine::SceneObject* CameraRig(const engine::Engine& engine);
/// The follow camera on the rig, or null.
FollowTarget* CameraFollow(const engine::Engine& engine);
/// One haptic pulse on the engine's haptics, only while the director's vibration setting is on.
void Vibrate(engine::Engine& engine, HapticKind kind);
/// Sets `trigger` on every active animation controller of `root` and its descendants.
void SetAnimTrigger(engine::SceneObject& root, std::string_view trigger);

} // namespace match
} // namespace game
