// Ground-speed measurement with smoothing and a little hysteresis so the clip does not flicker.
#include "fighters/fighter_motion.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

#include <cmath>

namespace content::fighters {

// Turns the model's change of position into a smoothed ground speed, and sets the animator's bool
// only when the running state flips. Starting from the current position keeps the first step from
// being measured from the origin.
void FighterMotion::OnFirstTick() {
    m_last = Object().Position();
}

void FighterMotion::OnFrameTick() {
    const float dt = GetEngine().GetTime().DeltaTime();
    const engine::Vec3 p = Object().Position();
    if (dt <= 0.0f)
        return;
    const engine::Vec3 d = p - m_last;
    m_last = p;
    const float speed = std::sqrt(d.x * d.x + d.z * d.z) / dt;
    // The weight is capped at 1, so a frame longer than 0.125 s lands on the measured speed
    // instead of overshooting it.
    m_speed += (speed - m_speed) * std::min(1.0f, dt * 8.0f);
    // Running starts above 1.0 and ends at 0.6 or below; a speed of 0.8 keeps the current state.
    const bool running = m_running ? m_speed > 0.6f : m_speed > 1.0f;
    if (running != m_running) {
        m_running = running;
        if (auto* animator = Object().GetComponent<engine::anim::Animator>())
            animator->SetBool(kRunningBool, running);
    }
}

} // namespace content::fighters
