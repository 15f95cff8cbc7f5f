// Shared helpers of the match components.
#include "game/match/match_services.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/fx/haptics.h"
#include "engine/render/camera.h"
#include "game/app/game.h"
#include "game/match/follow_target.h"

namespace game::match {

// The match's pulse kinds are the haptics module's, in the same order.
static_assert(static_cast<int>(HapticKind::LightImpact) ==
              static_cast<int>(engine::fx::HapticKind::LightImpact));
// Vibrate converts between the two enums by number, so reordering one of them has to stop the
// build instead of playing the wrong pulse.
static_assert(static_cast<int>(HapticKind::MediumImpact) ==
              static_cast<int>(engine::fx::HapticKind::MediumImpact));
static_assert(static_cast<int>(HapticKind::Success) == static_cast<int>(engine::fx::HapticKind::Success));
static_assert(static_cast<int>(HapticKind::Failure) == static_cast<int>(engine::fx::HapticKind::Failure));

engine::SceneObject* MainCamera(const engine::Engine& engine) {
    engine::render::Camera* camera = engine::render::Camera::Main(engine);
    return camera ? &camera->Object() : nullptr;
}

engine::SceneObject* CameraRig(const engine::Engine& engine) {
    engine::SceneObject* camera = MainCamera(engine);
    // A main camera without a parent has no rig, and CameraFollow then returns null as well, so
    // callers have to test for it.
    return camera ? camera->Parent() : nullptr;
}

FollowTarget* CameraFollow(const engine::Engine& engine) {
    engine::SceneObject* rig = CameraRig(engine);
    return rig ? rig->GetComponent<FollowTarget>() : nullptr;
}

void Vibrate(engine::Engine& engine, HapticKind kind) {
    // Without a Game instance there is no setting to read, and the pulse is left out.
    if (!Game::Instance || !Game::Instance->VibrationIsOn())
        return;
    engine::fx::Vibrate(engine, static_cast<engine::fx::HapticKind>(kind));
}

void SetAnimTrigger(engine::SceneObject& root, std::string_view trigger) {
    // A fighter may carry several animators, so the trigger goes to each one that is active and
    // enabled; the others are passed over and do not get it later from here.
    for (engine::anim::Animator* animator : root.GetComponentsInChildren<engine::anim::Animator>())
        if (animator->IsActiveAndEnabled())
            animator->SetTrigger(trigger);
}

} // namespace game::match
