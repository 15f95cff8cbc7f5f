// FighterMotion: tells the model's animator whether the fighter is running, from how fast the
// model moves over the ground (so menu models idle and match fighters bounce as they run).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace content::fighters {

class FighterMotion : public engine::Component {
public:
    static constexpr const char* kRunningBool = "Running";

    void OnFirstTick() override;
    void OnFrameTick() override;

private:
    engine::Vec3 m_last{0.0f};
    float m_speed = 0.0f; // smoothed ground speed, units per second
    bool m_running = false;
};

} // namespace content::fighters
