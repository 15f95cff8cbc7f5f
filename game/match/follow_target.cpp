// The follow camera.
#include "game/match/follow_target.h"

#include "engine/core/engine.h"
#include "engine/fx/tween.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "game/match/match_services.h"
#include "game/match/match_tuning.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <any>
#include <cmath>

namespace game {

// Moves a camera rig after the spawned player and, once the match is won, glides it to the winner
// and turns it there. Move places the rig and Frame places the camera inside it, so that the
// island's width fits the screen. The two share m_Look and m_Upright: Frame writes them in the
// late tick and Move reads them to shift the rig toward the island's centre on upright screens.
// Setting canRotateTowardPlayer switches the framing off and the turning on.
void FollowTarget::OnCreate() {
    OnMessage("OnPlayerSpawn", [this](const std::any& arg) {
        // The pointer form of any_cast gives null instead of throwing when the message carries
        // another type, so such a message is ignored.
        if (const auto* obj = std::any_cast<engine::SceneObject*>(&arg))
            OnPlayerSpawn(*obj);
    });
}

float UprightShare(float aspect) {
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return 0.0f;
    // Square or wider screens give 0 and an aspect of 0.45 or narrower gives 1; 0.725 gives 0.275
    // / 0.55 = 0.5. The negated comparison above also catches NaN.
    return std::clamp((1.0f - aspect) / (1.0f - 0.45f), 0.0f, 1.0f);
}

IslandFraming FrameIsland(const IslandFraming& base, float groundBelow, float aspect, float halfWidth,
                          float steeperBy, float widerBy) {
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return base;
    const float tall = UprightShare(aspect);
    // The ground point the resting camera looks at, in the rig's space.
    const float basePitch = glm::radians(std::clamp(base.pitch, 5.0f, 85.0f));
    // The ground lies groundBelow under the rig's origin, so this is the camera's full height
    // above it. The pitch limits of 5 to 85 degrees keep the sine below well away from zero.
    const float height = base.localPosition.y + groundBelow;
    const float baseDistance = height / std::sin(basePitch);
    const engine::Vec3 look =
        base.localPosition + engine::Vec3(0.0f, -std::sin(basePitch), std::cos(basePitch)) * baseDistance;

    IslandFraming out;
    out.look = look;
    out.pitch = std::min(base.pitch + steeperBy * tall, 80.0f);
    out.fieldOfView = base.fieldOfView + widerBy * tall;
    const float halfV = glm::radians(out.fieldOfView) * 0.5f;
    // The field of view is vertical, so the aspect converts it to the horizontal half angle. At 60
    // degrees and aspect 0.5 this is 0.577 * 0.5 = 0.289, and a half width of 10 needs a distance
    // of about 34.6.
    const float tanHalfH = std::tan(halfV) * aspect;
    // The camera only ever backs away from its resting distance, never closer; the small floor
    // avoids dividing by zero.
    const float distance = std::max(baseDistance, halfWidth / std::max(tanHalfH, 1e-3f));
    const float pitch = glm::radians(out.pitch);
    // Backs off from the same ground point along the new pitch, so a steeper or wider view stays
    // centred on it.
    out.localPosition = look - engine::Vec3(0.0f, -std::sin(pitch), std::cos(pitch)) * distance;
    return out;
}

void FollowTarget::OnEnable() {
    // The window system is optional; without one there is nothing to tell.
    if (auto* window = GetEngine().GetSystem<engine::render::WindowSystem>())
        window->SetPlaying(true);
}

void FollowTarget::OnDisable() {
    if (auto* window = GetEngine().GetSystem<engine::render::WindowSystem>())
        window->SetPlaying(false);
}

void FollowTarget::OnLateTick() {
    Frame();
}

void FollowTarget::Frame() {
    engine::render::Camera* camera = engine::render::Camera::Main(GetEngine());
    if (!camera || camera->Object().Parent() != &Object() || islandHalfWidth <= 0.0f)
        return;
    engine::SceneObject& cam = camera->Object();
    // The resting placement is captured once, before the first change. Every later framing starts
    // from it; starting from the camera's current values would add the extra pitch and field of
    // view again each frame.
    if (!m_HaveBase) {
        m_HaveBase = true;
        m_Base = {cam.LocalPosition(), cam.LocalEulerAngles().x, camera->FieldOfView()};
    }
    const engine::Vec2 size = camera->PixelSize();
    if (!(size.x > 0.0f && size.y > 0.0f))
        return; // a window between sizes (a resize reports 0 x 0 for a frame): as it was
    // The close-up of a winner keeps the resting placement.
    const bool framed = !canRotateTowardPlayer;
    const IslandFraming f =
        framed ? FrameIsland(m_Base, distanceY, size.x / size.y, islandHalfWidth) : m_Base;
    // With the framing off this is 0, which makes Move ignore m_Look.
    m_Upright = framed ? UprightShare(size.x / size.y) : 0.0f;
    m_Look = f.look;
    cam.SetLocalPosition(f.localPosition);
    // Only the pitch is replaced; yaw and roll stay as they are.
    const engine::Vec3 e = cam.LocalEulerAngles();
    cam.SetLocalEulerAngles({f.pitch, e.y, e.z});
    camera->SetFieldOfView(f.fieldOfView);
}

void FollowTarget::OnPlayerSpawn(engine::SceneObject* player) {
    target = player;
    isEnabled = true;
}

void FollowTarget::OnFrameTick() {
    if (isEnabled)
        Move();
    if (canRotateTowardPlayer)
        RotateTowardVinner();
}

void FollowTarget::Move() {
    engine::SceneObject* t = target.Get();
    if (!t)
        return;
    engine::SceneObject& rig = Object();
    const engine::Vec3 p = t->Position();
    // The height is fixed, so the rig does not follow the player up or down.
    engine::Vec3 at(p.x, distanceY, p.z - distanceZ);
    if (islandHalfWidth > 0.0f && m_Upright > 0.0f) {
        // An upright screen looks at the island's centre: the framing's ground point lies there.
        const engine::Vec3 centred(islandCenter.x - m_Look.x, distanceY, islandCenter.z - m_Look.z);
        at = glm::mix(at, centred, m_Upright);
    }
    rig.SetPosition(at);

    const float pitch = rig.EulerAngles().x;
    // Only a pitch above the resting tilt is corrected, and the tolerance stops tiny differences
    // from triggering it.
    if (pitch > tilt.x + match_tuning::kPitchTolerance) {
        const engine::Quat goal = engine::QuatFromEuler(tilt);
        const engine::Quat current = rig.Rotation();
        const float angle = glm::degrees(glm::angle(glm::inverse(current) * goal));
        const float maxStep = GetEngine().GetTime().DeltaTime() * match_tuning::kPitchReturnRate;
        if (angle <= maxStep || angle <= 1e-4f)
            rig.SetRotation(goal);
        else
            rig.SetRotation(glm::slerp(current, goal, maxStep / angle));
    }
}

void FollowTarget::MoveTowardVinner() {
    engine::SceneObject* t = target.Get();
    if (!t)
        return;
    const float s = t->LocalScale().y;
    // A spot in front of the winner, with distance and height scaled to its size. It is computed
    // once, so the glide does not follow a winner that moves afterwards.
    const engine::Vec3 goal = t->Position() + t->Forward() * (match_tuning::kWinnerDistance * s) +
                              engine::Vec3(0.0f, match_tuning::kWinnerHeight * s, 0.0f);
    engine::fx::MoveTo(Object(), goal, match_tuning::kWinnerGlideDuration)
        .SetDelay(match_tuning::kWinnerGlideDelay)
        .SetEase(engine::fx::Ease::QuadInOut);
    // Takes effect at once, so the turning and the return to the resting camera placement do not
    // wait for the glide's delay.
    canRotateTowardPlayer = true;
}

void FollowTarget::RotateTowardVinner() {
    engine::SceneObject* t = target.Get();
    if (!t)
        return;
    engine::SceneObject& rig = Object();
    const float s = t->LocalScale().y;
    const engine::Vec3 look =
        (t->Position() - rig.Position()) + engine::Vec3(0.0f, match_tuning::kWinnerHeight * s, 0.0f);
    const engine::Vec3 lookDir = engine::Normalized(look);
    // A real direction has length 1; a much shorter one means the rig sits on the point to look at
    // and has nothing to turn to.
    if (engine::Length(lookDir) < 0.5f)
        return;
    const engine::Vec3 forward = rig.Forward();
    const float maxAngle = GetEngine().GetTime().DeltaTime() * match_tuning::kWinnerTurnRate;
    // Rounding can push the dot product slightly past 1, where acos would give NaN. The angles in
    // this method are in radians, unlike those in Move.
    const float cosAngle = std::clamp(glm::dot(forward, lookDir), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    engine::Vec3 next = lookDir;
    if (angle > maxAngle && angle > 1e-6f) {
        // Rotate forward toward lookDir by maxAngle in their common plane.
        engine::Vec3 axis = glm::cross(forward, lookDir);
        // When the rig faces directly away from the winner the cross product vanishes, so it turns
        // about the vertical axis instead.
        if (engine::Length(axis) < 1e-6f)
            axis = engine::kUp;
        next = glm::angleAxis(maxAngle, engine::Normalized(axis)) * forward;
    }
    rig.SetRotation(engine::QuatLookRotation(next, engine::kUp));
}

} // namespace game
