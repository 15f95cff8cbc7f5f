// The fire attacks.
#include "game/props/drago_fire.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"

namespace game {

// Prepares the breath effect on the first tick, then runs both attacks through FireAttack: type 1
// launches fireballs, 2 starts the breath, 3 ends it, and 4 clears the fireball animation and the
// shot due under "repeatt". Named timers carry the attacks on between calls, so a timer is stopped
// by its name.
void DragoFire::OnFirstTick() {
    engine::Engine& eng = GetEngine();
    anim = Object().GetComponent<engine::anim::Animator>();
    if (!FireBreath.empty()) {
        if (engine::SceneObject* breath = eng.Instantiate(FireBreath)) {
            if (auto* box = breath->GetComponentInChildren<engine::physics::BoxCollider>(true))
                objBox = static_cast<engine::Collider*>(box);
            if (engine::SceneObject* point = FirePoint.Get()) {
                breath->SetParent(point, false);
                breath->SetPosition(point->Position());
            }
            breath->SetLocalEulerAngles(engine::Vec3(0.0f));
            emision = breath->GetComponentInChildren<engine::render::ParticleSystem>(true);
            if (emision)
                emision->SetRateOverTime(0.0f);
        }
    }
    At = engine::anim::Animator::StringToHash("Attack");
    At2 = engine::anim::Animator::StringToHash("Attack2");
}

void DragoFire::SetBool(int id, bool value) {
    if (engine::anim::Animator* a = anim.Get())
        a->SetBool(id, value);
}

void DragoFire::LaunchFireball() {
    engine::SceneObject* point = FirePoint.Get();
    if (!point || FireBall.empty())
        return;
    engine::SceneObject* ball = GetEngine().Instantiate(FireBall, point->Position(), engine::IdentityQuat());
    if (!ball)
        return;
    ++launched;
    const engine::Vec3 pf = point->Forward();
    // The heading comes from the fire point, the slope from the creature. The vector is not scaled
    // to length 1: a point facing (0, -0.6, 0.8) on a level creature gives (0, 0, 0.8), and a
    // force of 400 at the default speed.
    const engine::Vec3 aim{pf.x, Object().Forward().y, pf.z};
    ball->SetRotation(engine::QuatLookRotation(aim));
    if (auto* body = ball->GetComponent<engine::physics::RigidBody>())
        body->AddForce(aim * FireBallSpeed, engine::physics::ForceMode::Force);
}

void DragoFire::FireAttack(int type) {
    // A second type 1 within 0.5 s of the last becomes type 4, so it cancels the shot that was due
    // instead of launching one.
    const int t = (type == 1 && utok) ? 4 : type;
    if (t == 1) {
        utok = true;
        Invoke("utokZapnuto", kVolleyGuard, [this] {
            utok = false;
            CancelInvoke("utokZapnuto");
        });
    }
    if (t == 1 && !FireBall.empty()) {
        SetBool(At, true);
        CancelInvoke("repeatt");
        // Shots fall at 0, 0.9 and 1.8 s: this timer fires the second and sets another that calls
        // FireAttack(1) for the third, by which time utok has been cleared and the cycle starts
        // over.
        Invoke("repeatt", kVolleyPeriod, [this] {
            CancelInvoke("Znovu");
            Invoke("Znovu", kVolleyPeriod, [this] { FireAttack(1); });
            LaunchFireball();
        });
        LaunchFireball();
    }
    if (t == 2 && !FireBreath.empty()) {
        if (objBox)
            objBox->SetEnabled(true);
        if (zdrojZvuku)
            zdrojZvuku->Play();
        SetBool(At2, true);
        // The box is on from 0 to 0.5 s, off until 1.0, on until 1.5 and so on.
        InvokeRepeating("vypni", 0.5, 1.0, [this] {
            if (objBox)
                objBox->SetEnabled(false);
        });
        InvokeRepeating("zapni", 1.0, 1.0, [this] {
            if (objBox)
                objBox->SetEnabled(true);
        });
        if (emision)
            emision->SetRateOverTime(500.0f);
    }
    if (t == 3 && !FireBreath.empty()) {
        // Both timers must go too; a leftover "zapni" would switch the box back on after the
        // breath ended.
        CancelInvoke("vypni");
        CancelInvoke("zapni");
        if (objBox)
            objBox->SetEnabled(false);
        SetBool(At2, false);
        if (emision)
            emision->SetRateOverTime(0.0f);
    }
    if (t == 4 && !FireBall.empty()) {
        CancelInvoke("repeatt");
        SetBool(At, false);
    }
}

} // namespace game
