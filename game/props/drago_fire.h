// A scene creature's two fire attacks behind one entry point: a volley of fireballs every 0.9 s
// from a fire point, and a fire breath whose damage box switches on and off once a second.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace engine::anim {
class Animator;
}
namespace engine::render {
class ParticleSystem;
}
namespace engine::audio {
class AudioSource;
}

namespace game {

class DragoFire : public engine::Component {
public:
    static constexpr float kVolleyGuard = 0.5f;
    static constexpr float kVolleyPeriod = 0.9f;

    engine::Ref<engine::anim::Animator> anim;
    float FireBallSpeed = 500.0f;
    engine::ObjectRef FirePoint;
    /// Template paths, set in the scene; "" means none.
    std::string FireBall;
    std::string FireBreath;
    engine::Ref<engine::Collider> objBox;
    /// The breath's particle effect, whose emission rate is switched.
    engine::Ref<engine::render::ParticleSystem> emision;
    engine::Ref<engine::audio::AudioSource> zdrojZvuku;
    bool utok = false;
    int At = 0;
    int At2 = 0;

    void OnFirstTick() override;
    void FireAttack(int type);
    /// Fireballs launched so far.
    int launched = 0;

private:
    void LaunchFireball();
    void SetBool(int id, bool value);
};

} // namespace game
