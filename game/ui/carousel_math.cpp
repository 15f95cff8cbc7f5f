// Carousel stepping and the spin ramp (see carousel_math.h).
#include "game/ui/carousel_math.h"
#include "game/ui/ui_tuning.h"

#include <algorithm>
#include <cmath>

namespace game::carousel {

// Steps an index around a list and turns a heading through a two-phase spin. While turnUp is set,
// SpinFrame raises the speed with SmoothStep; after that it eases the yaw to its target with
// LerpAngle. ResetSpin has to run before the next spin, as nothing else here sets turnUp again.
int32_t StepNext(int32_t index, int32_t count) {
    const int32_t next = index + 1;
    return next > count - 1 ? 0 : next;
}

int32_t StepPrevious(int32_t index, int32_t count) {
    const int32_t previous = index - 1;
    return previous < 0 ? count - 1 : previous;
}

float SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * s;
}

float LerpAngle(float from, float to, float t) {
    // From 170 to -170 the difference is -340, which becomes +20, so t = 0.5 gives 180. The result
    // itself isn't wrapped.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

SpinPhase SpinFrame(SpinFields spin, float& yaw, float dt) {
    if (spin.turnUp) {
        spin.currentRotationSpeed = SmoothStep(spin.currentRotationSpeed, spin.maxRotationSpeed,
                                               spin.rotationTime / ui_tuning::kRampClockSpan);
        yaw += spin.currentRotationSpeed * dt;
        // The clock grows by a share of itself, so it must start above zero: 30 with dt 0.02
        // becomes 30.6.
        spin.rotationTime += dt * spin.rotationTime;
        if (spin.currentRotationSpeed >= spin.maxRotationSpeed)
            spin.turnUp = false;
        return SpinPhase::SpeedingUp;
    }
    yaw = LerpAngle(yaw, ui_tuning::kSettleTarget, ui_tuning::kSettleRate * dt);
    return SpinPhase::Settling;
}

void ResetSpin(SpinFields spin) {
    spin.currentRotationSpeed = ui_tuning::kRestRotationSpeed;
    spin.turnUp = true;
    spin.rotationTime = ui_tuning::kRestRotationTime;
    spin.maxRotationSpeed = ui_tuning::kMaxRotationSpeed;
}

bool IsSettled(float yaw) {
    // There is no wrapping here: -180 is the same heading but doesn't count as settled.
    return std::abs(yaw - 180.0f) < ui_tuning::kSettledTolerance;
}

} // namespace game::carousel
