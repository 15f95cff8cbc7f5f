// The push one fighter (A) receives when it begins to touch another (B): direction, angle factor,
// ramming from behind and being rammed. Pure arithmetic, shared by the Bump component and tests.
#pragma once

#include "engine/core/math.h"

namespace game {

struct BumpInput {
    engine::Vec3 positionA{0.0f}, positionB{0.0f};
    engine::Vec3 lastVelocityA{0.0f}, lastVelocityB{0.0f};
    engine::Vec3 facingA{0.0f, 0.0f, 1.0f}, facingB{0.0f, 0.0f, 1.0f};
    float sizeA = 2.0f, sizeB = 2.0f;
};

struct BumpResult {
    engine::Vec3 direction{0.0f}; ///< horizontal part of normalise(A - B); shorter than 1 on a slope
    float t = 0.0f;               ///< angle between the last velocities / 180 degrees, 0..1
    float angleForce = 0.0f;      ///< 30 (same way) .. 2.2 (head-on)
    engine::Vec3 force{0.0f};     ///< the push before the boost and the delivery weight
    bool isPredator = false;      ///< A rammed B from behind
    bool assKicked = false;       ///< A was rammed from behind
};

namespace bump {
inline constexpr float kStartSize = 2.0f;
inline constexpr float kAngleForceSame = 30.0f;
inline constexpr float kAngleForceHeadOn = 2.2f;
inline constexpr float kPushMultiplier = 3.0f;
inline constexpr float kPredatorFactor = 0.25f;
inline constexpr float kRearHitLimit = 0.9f;
inline constexpr float kBoostFactor = 3.0f;
inline constexpr float kSingleplayerWeight = 0.35f;
inline constexpr float kOwnerWeight = 0.35f;
inline constexpr float kRemoteWeight = 0.15f;
inline constexpr float kDelayFactor = 0.01f;
inline constexpr float kExtraHold = 0.1f;
// The camera shake of a boosted hit: short and strong.
inline constexpr float kShakeMagnitude = 4.0f;
inline constexpr float kShakeRoughness = 4.0f;
inline constexpr float kShakeFadeIn = 0.1f;
inline constexpr float kShakeFadeOut = 0.3f;
} // namespace bump

/// v scaled to length 1; vectors of length 1e-5 or less give the zero vector.
engine::Vec3 NormalizeOrZero(const engine::Vec3& v);

/// Steps 4 to 8 of a bump as seen by A: everything but the boost and the delivery.
BumpResult ComputeBump(const BumpInput& in);

/// The push of a boosted first hit: the base push times A's own size times 3.
inline engine::Vec3 BoostedForce(const engine::Vec3& force, float sizeA) {
    return force * sizeA * bump::kBoostFactor;
}

} // namespace game
