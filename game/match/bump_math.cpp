// The arithmetic of a bump between two fighters.
#include "game/match/bump_math.h"

#include <algorithm>
#include <cmath>

namespace game {

// Works out the push on fighter A from positions, stored velocities, facings and sizes, without
// touching engine state. Directions go through NormalizeOrZero, so coinciding fighters or a
// standing one give zero vectors instead of a division by zero.
engine::Vec3 NormalizeOrZero(const engine::Vec3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated comparison also catches a NaN length, which a plain len <= 1e-5f would let
    // through.
    if (!(len > 1e-5f))
        return engine::Vec3(0.0f);
    return v / len;
}

BumpResult ComputeBump(const BumpInput& in) {
    BumpResult r;
    const engine::Vec3 u = NormalizeOrZero(in.positionA - in.positionB);
    r.direction = engine::Vec3(u.x, 0.0f, u.z);

    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float dot = std::clamp(
        glm::dot(NormalizeOrZero(in.lastVelocityA), NormalizeOrZero(in.lastVelocityB)), -1.0f, 1.0f);
    const float theta = std::acos(dot) * 180.0f / 3.14159265358979f;
    r.t = theta / 180.0f;
    r.angleForce = match_tuning::kAngleForceSame +
                   (match_tuning::kAngleForceHeadOn - match_tuning::kAngleForceSame) * r.t;

    const float sizeA = in.sizeA != 0.0f ? in.sizeA : match_tuning::kStartSize;
    r.force = r.direction * in.sizeB * r.angleForce * match_tuning::kPushMultiplier / sizeA;

    const engine::Vec3 facingA = NormalizeOrZero(in.facingA);
    const engine::Vec3 facingB = NormalizeOrZero(in.facingB);
    if (glm::dot(facingB, facingA) > 0.0f) {
        const float approach = glm::dot(facingA, NormalizeOrZero(in.positionB - in.positionA));
        r.isPredator = approach > 0.0f;
        if (approach > 0.0f) {
            r.force *= match_tuning::kPredatorFactor;
        } else if (r.t < match_tuning::kRearHitLimit) {
            r.assKicked = true;
            // Cancels the division by sizeA above, so for a nonzero size a rear hit pushes large
            // and small fighters alike.
            r.force *= in.sizeA;
        }
    }
    return r;
}

} // namespace game
