// The arithmetic every menu carousel shares: stepping through items with wrap-around, and the spin
// that plays while a carousel swaps its model (a smooth-step ramp up to full speed, then a settle
// back to the resting heading of 180 degrees).
#pragma once

#include <cstdint>

namespace game::carousel {

/// The index after `index` among `count` items: past the last it wraps to 0.
int32_t StepNext(int32_t index, int32_t count);
/// The index before `index`: below 0 it wraps to the last item.
int32_t StepPrevious(int32_t index, int32_t count);

/// from + (to - from) * s with s = 3t^2 - 2t^3 and t clamped to [0, 1].
float SmoothStep(float from, float to, float t);
/// Moves `from` toward `to` by the fraction t (clamped to [0, 1]) of their signed difference,
/// wrapped into -180..180 degrees, so it always turns the short way.
float LerpAngle(float from, float to, float t);

/// The spin fields of a carousel, by reference, so the carousel keeps them as its own named fields.
struct SpinFields {
    float& currentRotationSpeed;
    float& maxRotationSpeed;
    float& rotationTime;
    bool& turnUp;
};

enum class SpinPhase { SpeedingUp, Settling };

/// Advances the spin by one frame of `dt` seconds and returns the phase that ran. `yaw` is the
/// model's heading in degrees as read from its transform; the heading to set is returned in it.
/// After setting it, a Settling frame ends the spin when the heading read back IsSettled().
SpinPhase SpinFrame(SpinFields spin, float& yaw, float dt);

/// Puts the spin fields back to their resting values.
void ResetSpin(SpinFields spin);

/// True when a heading read back from a transform counts as settled (strictly between 179 and 181).
bool IsSettled(float yaw);

} // namespace game::carousel
