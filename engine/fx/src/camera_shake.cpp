// Camera shake: per-shake fades and noise, summed and applied as an offset each late tick.
#include "engine/fx/camera_shake.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace engine::fx {

// Keeps a list of shakes, each with its own fade and its own place in the noise, and turns their
// sum into one offset on the camera's local transform each late tick. Starting and stopping only
// edit the list; the late tick advances the fades, drops finished shakes and writes the transform.
// It remembers both the placement under the offset and what it wrote, so it can tell its own
// offset from a move made by other code. Disabling puts the placement back and empties the list.
float SmoothNoise(float x) {
    // Gradient noise: a pseudo-random slope at every integer, blended with a quintic curve.
    auto gradient = [](int32_t i) {
        uint32_t h = uint32_t(i) * 0x27d4eb2du;
        h ^= h >> 15;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        return float(h & 0xffffu) / 32767.5f - 1.0f;
    };
    const float fl = std::floor(x);
    const auto i = int32_t(fl);
    const float f = x - fl;
    const float a = gradient(i) * f;
    // The distance to the right-hand integer is negative, so both slopes pass through zero at
    // their own integer and the noise is 0 at whole x.
    const float b = gradient(i + 1) * (f - 1.0f);
    const float u = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // With slopes of 1 and -1 the blend at f = 0.5 is 0.5, its largest size, so doubling fills the
    // range.
    return std::clamp((a + (b - a) * u) * 2.0f, -1.0f, 1.0f);
}

uint32_t CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
    const uint32_t id = StartShake(magnitude, roughness, fadeIn);
    // StartShake returns 0 and adds nothing when it refuses its input; the last entry is then an
    // older shake, whose settings must stay.
    if (!m_shakes.empty() && m_shakes.back().id == id) {
        m_shakes.back().sustain = false;
        m_shakes.back().fadeOutTime = std::isfinite(fadeOut) ? std::max(0.0f, fadeOut) : 0.0f;
    }
    return id;
}

uint32_t CameraShaker::StartShake(float magnitude, float roughness, float fadeIn) {
    if (!std::isfinite(magnitude) || !std::isfinite(roughness) || magnitude <= 0.0f)
        return 0;
    Shake s{};
    s.id = m_nextId++;
    s.magnitude = magnitude;
    s.roughness = std::max(0.0f, roughness);
    s.fadeInTime = std::isfinite(fadeIn) ? std::max(0.0f, fadeIn) : 0.0f;
    s.fadeOutTime = 0.0f;
    // With no fade-in the shake is at full strength from its first tick.
    s.fade = s.fadeInTime > 0.0f ? 0.0f : 1.0f;
    s.sustain = true;
    s.fadingOut = false;
    s.clock = 0.0f;
    s.seed = float(s.id) * 37.3f; // each shake reads its own stretch of the noise
    m_shakes.push_back(s);
    return s.id;
}

// The fade falls at 1 / fadeOut per second from its present level, so a shake stopped at 0.5 with
// a fadeOut of 2 seconds is gone after about one. An unknown id changes nothing.
void CameraShaker::StopShake(uint32_t shake, float fadeOut) {
    for (Shake& s : m_shakes)
        if (s.id == shake) {
            s.sustain = false;
            s.fadeOutTime = std::isfinite(fadeOut) ? std::max(0.0f, fadeOut) : 0.0f;
            s.fadeInTime = 0.0f; // fade out from wherever it is now
            s.fadingOut = true;
        }
}

void CameraShaker::OnLateTick() {
    const float dt = GetEngine().GetTime().UnscaledDeltaTime();
    Vec3 pos(0.0f), rot(0.0f);
    for (Shake& s : m_shakes) {
        // With a fade-in of 0.1 s and ticks of 0.02 s the fade grows by 0.2 a tick. A one-time
        // shake that has reached 1 spends one more tick there, which only sets fadingOut, and
        // starts to fall on the tick after.
        if (!s.fadingOut) {
            if (s.fade < 1.0f)
                s.fade = s.fadeInTime > 0.0f ? std::min(1.0f, s.fade + dt / s.fadeInTime) : 1.0f;
            else if (!s.sustain)
                s.fadingOut = true;
        } else {
            s.fade = s.fadeOutTime > 0.0f ? std::max(0.0f, s.fade - dt / s.fadeOutTime) : 0.0f;
        }
        // Roughness scales the clock and not the size: at 4 the shake runs through four noise
        // units a second.
        s.clock += dt * s.roughness;
        const float amp = s.magnitude * s.fade;
        const float t = s.clock + s.seed;
        // The shifts make the six axes read different parts of the noise; with equal arguments
        // they would all move in step.
        pos += Vec3(SmoothNoise(t), SmoothNoise(t + 11.1f), SmoothNoise(t + 23.7f)) * amp;
        rot += Vec3(SmoothNoise(t + 31.3f), SmoothNoise(t + 47.9f), SmoothNoise(t + 59.5f)) * amp;
    }
    // A shake whose fade has reached 0 added nothing to the sums above, so dropping it causes no
    // jump.
    std::erase_if(m_shakes, [](const Shake& s) { return s.fadingOut && s.fade <= 0.0f; });

    // Take back last frame's offset, unless other code has placed the camera since (then its
    // placement is the base), and add this frame's.
    SceneObject& o = Object();
    // Position and rotation are checked apart, so code that only moves the camera does not turn
    // the rotation offset into part of the base.
    const bool untouched = m_written && o.LocalPosition() == m_writtenPosition;
    const bool unturned = m_written && o.LocalRotation() == m_writtenRotation;
    // Using the stored base instead of subtracting the offset keeps rounding errors from building
    // up over many ticks.
    const Vec3 basePosition = untouched ? m_basePosition : o.LocalPosition();
    const Quat baseRotation = unturned ? m_baseRotation : o.LocalRotation();
    m_appliedPosition = pos * positionInfluence;
    m_appliedRotation = rot * rotationInfluence;
    m_appliedQuat = QuatFromEuler(m_appliedRotation);
    if (m_shakes.empty() && m_appliedPosition == Vec3(0.0f)) {
        // At rest: write the base back once, then leave the camera alone.
        if (m_written) {
            // If other code has just placed the camera, the base is that placement and this write
            // leaves it as it is.
            o.SetLocalPosition(basePosition);
            o.SetLocalRotation(glm::normalize(baseRotation));
        }
        m_written = false;
        m_appliedQuat = IdentityQuat();
        m_appliedRotation = Vec3(0.0f);
        return;
    }
    o.SetLocalPosition(basePosition + m_appliedPosition);
    // The offset is multiplied on the right, so it turns about the camera's own axes.
    o.SetLocalRotation(glm::normalize(baseRotation * m_appliedQuat));
    m_basePosition = basePosition;
    m_baseRotation = baseRotation;
    // Read back from the object, because the next tick compares for exact equality with what the
    // object reports.
    m_writtenPosition = o.LocalPosition();
    m_writtenRotation = o.LocalRotation();
    m_written = true;
}

// Each half is restored only if it still holds what the late tick wrote; a placement made since
// then is kept.
void CameraShaker::Remove() {
    SceneObject& o = Object();
    if (m_written && o.LocalPosition() == m_writtenPosition)
        o.SetLocalPosition(m_basePosition);
    if (m_written && o.LocalRotation() == m_writtenRotation)
        o.SetLocalRotation(m_baseRotation);
    m_written = false;
    m_appliedPosition = Vec3(0.0f);
    m_appliedRotation = Vec3(0.0f);
    m_appliedQuat = IdentityQuat();
}

void CameraShaker::OnDisable() {
    Remove();
    m_shakes.clear();
}

// A disabled shaker on the main camera is passed over, and the search goes on through the others.
CameraShaker* CameraShaker::Find(Engine& engine) {
    if (render::Camera* main = render::Camera::Main(engine)) {
        if (CameraShaker* s = main->Object().GetComponent<CameraShaker>(); s && s->IsActiveAndEnabled())
            return s;
    }
    for (CameraShaker* s : engine.FindObjectsOfType<CameraShaker>())
        if (s->IsActiveAndEnabled())
            return s;
    return nullptr;
}

void ShakeCamera(Engine& engine, float magnitude, float roughness, float fadeIn, float fadeOut) {
    CameraShaker* shaker = CameraShaker::Find(engine);
    if (!shaker) {
        // A scene without a shaker still shakes: the main camera gets one.
        if (render::Camera* main = render::Camera::Main(engine))
            shaker = &main->Object().AddComponent<CameraShaker>();
    }
    if (shaker)
        shaker->ShakeOnce(magnitude, roughness, fadeIn, fadeOut);
}

} // namespace engine::fx
