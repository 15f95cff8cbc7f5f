// Shared helpers of the match components.
#include "game/match/match_services.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/app/game.h"
#include "game/match/follow_target.h"

#include <array>
#include <cmath>

namespace game::match {

namespace {
std::array<int, 4> g_hapticCounts{};
}

bool IsMultiplayer() {
    return Game::Instance && Game::Instance->ChosenSceneMode() == Game::MULTIPLAYER_SCENE;
}

bool IsSingleplayer() {
    return Game::Instance && Game::Instance->ChosenSceneMode() == Game::SINGLEPLAYER_SCENE;
}

engine::SceneObject* MainCamera(const engine::Engine& engine) {
    engine::render::Camera* camera = engine::render::Camera::Main(engine);
    return camera ? &camera->Object() : nullptr;
}

engine::SceneObject* CameraRig(const engine::Engine& engine) {
    engine::SceneObject* camera = MainCamera(engine);
    return camera ? camera->Parent() : nullptr;
}

FollowTarget* CameraFollow(const engine::Engine& engine) {
    engine::SceneObject* rig = CameraRig(engine);
    return rig ? rig->GetComponent<FollowTarget>() : nullptr;
}

void Vibrate(engine::Engine& /*engine*/, HapticKind kind) {
    if (!Game::Instance || !Game::Instance->VibrationIsOn())
        return;
    ++g_hapticCounts[static_cast<size_t>(kind)];
}

int HapticCount(HapticKind kind) {
    return g_hapticCounts[static_cast<size_t>(kind)];
}

void SetAnimTrigger(engine::SceneObject& root, std::string_view trigger) {
    for (engine::anim::Animator* animator : root.GetComponentsInChildren<engine::anim::Animator>())
        if (animator->IsActiveAndEnabled())
            animator->SetTrigger(trigger);
}

float EaseOutElastic(float t) {
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    constexpr float c4 = 2.0f * 3.14159265f / 3.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}

float EaseInOutQuad(float t) {
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    return t < 0.5f ? 2.0f * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) / 2.0f;
}

engine::Routine AddScaleTween(engine::ObjectRef target, engine::Vec3 delta, float delay, float duration) {
    if (delay > 0.0f)
        co_await engine::WaitSeconds(delay);
    if (!target)
        co_return;
    engine::Engine& eng = target->GetEngine();
    const double start = eng.GetTime().Now();
    float applied = 0.0f; // eased fraction already added
    while (true) {
        engine::SceneObject* obj = target.Get();
        if (!obj)
            co_return;
        const float t = duration > 0.0f ? static_cast<float>((eng.GetTime().Now() - start) / duration) : 1.0f;
        const float eased = EaseOutElastic(t);
        obj->SetLocalScale(obj->LocalScale() + delta * (eased - applied));
        applied = eased;
        if (t >= 1.0f)
            co_return;
        co_await engine::NextFrame{};
    }
}

engine::Routine MoveTween(engine::ObjectRef target, engine::Vec3 goal, float delay, float duration) {
    if (delay > 0.0f)
        co_await engine::WaitSeconds(delay);
    if (!target)
        co_return;
    engine::Engine& eng = target->GetEngine();
    const engine::Vec3 from = target->Position();
    const double start = eng.GetTime().Now();
    while (true) {
        engine::SceneObject* obj = target.Get();
        if (!obj)
            co_return;
        const float t = duration > 0.0f ? static_cast<float>((eng.GetTime().Now() - start) / duration) : 1.0f;
        obj->SetPosition(from + (goal - from) * EaseInOutQuad(t));
        if (t >= 1.0f)
            co_return;
        co_await engine::NextFrame{};
    }
}

} // namespace game::match
