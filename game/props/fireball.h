// The fireball: when its trigger touches another collider it pushes that collider's rigid body
// away with an explosion, leaves an explosion effect for 2 s and disappears.
#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

class Fireball : public engine::Component {
public:
    static constexpr float kEffectLifetime = 2.0f;

    float Force = 10.0f;
    float Radius = 10.0f;
    /// Template path of the explosion effect; "" for none.
    std::string explotion;

    void OnTriggerBegin(engine::Collider& other) override;

private:
    bool m_Exploded = false;
};

} // namespace game
