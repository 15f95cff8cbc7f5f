// The push one fighter (A) receives when it begins to touch another (B): direction, angle factor,
// ramming from behind and being rammed. Pure arithmetic, shared by the Bump component and tests.
#pragma once

#include "engine/core/math.h"
#include "game/match/match_tuning.h"

namespace game {

struct BumpInput {
    engine::Vec3 positionA{0.0f}, positionB{0.0f};
    engine::Vec3 lastVelocityA{0.0f}, lastVelocityB{0.0f};
    engine::Vec3 facingA{0.0f, 0.0f, 1.0f}, facingB{0.0f, 0.0f, 1.0f};
    float sizeA = match_tuning::kStartSize, sizeB = match_tuning::kStartSize;
};

struct BumpResult {
    engine::Vec3 direction{0.0f}; ///< horizontal part of normalise(A - B); shorter than 1 on a slope
    float t = 0.0f;               ///< angle between the last velocities / 180 degrees, 0..1
    float angleForce = 0.0f;      ///< 30 (same way) .. 2.2 (head-on)
    engine::Vec3 force{0.0f};     ///< the push before the boost and the delivery weight
    bool isPredator = false;      ///< A rammed B from behind
    bool assKicked = false;       ///< A was rammed from behind
};

/// v scaled to length 1; vectors of length 1e-5 or less give the zero vector.
engine::Vec3 NormalizeOrZero(const engine::Vec3& v);

/// The push A receives, before the boost and the delivery: the horizontal direction from B to A;
/// the angle factor from the angle between the two last velocities (30 when both ran the same
/// way, 2.2 head-on); the base push, B's size times the angle factor times the push multiplier,
/// divided by A's size; then, when both face the same way, A ramming B from behind pushes itself
/// by the predator factor, and A rammed from behind (at an angle under the rear-hit limit) takes
/// the push times its own size.
BumpResult ComputeBump(const BumpInput& in);

/// The push of a boosted first hit: the base push times A's own size times 3.
inline engine::Vec3 BoostedForce(const engine::Vec3& force, float sizeA) {
    return force * sizeA * match_tuning::kBoostFactor;
}

} // namespace game
