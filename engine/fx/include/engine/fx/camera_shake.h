// Camera shake: a component on the camera that adds a smooth, noise-driven offset to its local
// position and rotation every late tick, after everything else has moved it. Each shake has a
// magnitude (how far), a roughness (how fast the noise runs), and fades in and out:
//
//   fx::ShakeCamera(engine, 4.0f, 4.0f, 0.1f, 0.3f); // magnitude, roughness, fade-in, fade-out
//
// The offset of the previous frame is taken back before the new one is applied, so code that
// places the camera keeps working. Shakes run in unscaled time, so they settle during slow motion.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::fx {

class CameraShaker : public Component {
public:
    /// World units of offset per unit of magnitude, on each local axis.
    Vec3 positionInfluence{0.15f, 0.15f, 0.15f};
    /// Degrees of rotation per unit of magnitude, about each local axis (pitch, yaw, roll).
    Vec3 rotationInfluence{1.0f, 1.0f, 1.0f};

    /// A shake that rises over `fadeIn` seconds and then dies away over `fadeOut` seconds.
    uint32_t ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
    /// A shake that rises over `fadeIn` seconds and holds until StopShake.
    uint32_t StartShake(float magnitude, float roughness, float fadeIn);
    /// Lets a shake die away over `fadeOut` seconds.
    void StopShake(uint32_t shake, float fadeOut);
    int ActiveShakes() const { return int(m_shakes.size()); }

    /// The offsets applied at the last late tick.
    Vec3 PositionOffset() const { return m_appliedPosition; }
    Vec3 RotationOffset() const { return m_appliedRotation; }

    /// The shaker on the main camera, else the first active one; null when there is none.
    static CameraShaker* Find(Engine& engine);

    void OnLateTick() override;
    void OnDisable() override;

private:
    struct Shake {
        uint32_t id;
        float magnitude, roughness;
        float fadeInTime, fadeOutTime;
        float fade;   // 0..1
        bool sustain; // holds at full until stopped
        bool fadingOut;
        float clock; // noise time
        float seed;  // offset into the noise
    };
    void Remove();
    std::vector<Shake> m_shakes;
    uint32_t m_nextId = 1;
    Vec3 m_appliedPosition{0.0f};
    Vec3 m_appliedRotation{0.0f};
    Quat m_appliedQuat{1.0f, 0.0f, 0.0f, 0.0f};
    // What this shaker last wrote: if the transform differs now, other code placed the camera
    // since, and its placement is the new base.
    Vec3 m_writtenPosition{0.0f};
    Quat m_writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_basePosition{0.0f}; // the placement under the offset, kept exactly
    Quat m_baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_written = false;
};

/// Shakes the engine's camera once (see CameraShaker::Find); nothing when there is no shaker.
void ShakeCamera(Engine& engine, float magnitude, float roughness, float fadeIn, float fadeOut);

/// Smooth noise in -1..1 (1D gradient noise), the same on every platform.
float SmoothNoise(float x);

} // namespace engine::fx
