// The exploding fireball.
#include "game/props/fireball.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace game {

// Explodes on the first contact only: m_Exploded turns later ones away, and the centre is read
// before the fireball is destroyed because the effect is placed there.
void Fireball::OnTriggerBegin(engine::Collider& other) {
    if (m_Exploded)
        return;
    m_Exploded = true;
    engine::Engine& eng = GetEngine();
    const engine::Vec3 centre = Object().Position();
    // With the default fields, the force and the radius passed are both 1000.
    if (auto* body = other.AttachedRigidBody())
        body->AddExplosionForce(Force * 100.0f, centre, Radius * 100.0f);
    eng.Destroy(Object());
    if (!explotion.empty())
        if (engine::SceneObject* fx = eng.Instantiate(explotion, centre, engine::IdentityQuat()))
            eng.Destroy(*fx, kEffectLifetime);
}

} // namespace game
