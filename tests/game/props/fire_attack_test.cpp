// The fire attacks of a scene creature and the exploding fireball, on small templates of their
// own: the volley's rhythm and its stop by a second start within the guard time, the breath's
// pulsing damage box, missing templates that leave an attack idle, and the fireball's single
// explosion whose effect is gone 2 s later.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "game/props/drago_fire.h"
#include "game/props/fireball.h"
#include "game/tools/headless_runner.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Vec3;
namespace physics = engine::physics;

constexpr const char* kBall = "Test/Fireball";
constexpr const char* kBreath = "Test/Breath";
constexpr const char* kBoom = "Test/Boom";

/// Marks the explosion effect, so a test can count the effects alive.
class Boom : public engine::Component {};

// Each test builds its own FireWorld, so no creature, effect or sound history carries over from
// one test to the next. The templates are registered before the scene loads and before any
// creature or ball asks for them by name.
struct FireWorld {
    FireWorld() {
        game::SetUpHeadlessEngine(h.engine);
        // Without gravity a thrown ball keeps its height and its 10 m/s, so the point where it
        // meets a target can be worked out from the start position alone.
        physics::PhysicsWorld::Of(h.engine).SetGravity(Vec3(0.0f));
        audio = &h.engine.AddSystem<engine::audio::AudioSystem>(engine::audio::AudioOptions{.silent = true});
        roar = audio->Clips().Add(
            std::make_unique<engine::audio::AudioClip>("roar", 8000, 1, std::vector<float>(8000, 0.1f)));
        auto& templates = h.engine.GetTemplates();
        templates.Register(kBall, [](engine::SceneObject& root) {
            root.AddComponent<physics::RigidBody>(1.0f);
            // The ball is a trigger, so a hit is reported without a physical shove. Any push a
            // target receives therefore comes from the explosion.
            root.AddComponent<physics::SphereCollider>(0.3f).SetTrigger(true);
            root.AddComponent<game::Fireball>().explotion = kBoom;
        });
        templates.Register(kBreath, [](engine::SceneObject& root) {
            root.AddComponent<physics::BoxCollider>(Vec3(1.0f, 1.0f, 3.0f)).SetTrigger(true);
            root.AddComponent<engine::render::ParticleSystem>();
        });
        templates.Register(kBoom, [](engine::SceneObject& root) { root.AddComponent<Boom>(); });
        h.LoadScene("Fire", [](engine::Engine&, engine::Scene&) {});
    }
    // The engine is shut down while all members still exist. The audio and roar pointers don't own
    // what they point to and must not be used after this.
    ~FireWorld() { h.engine.Shutdown(); }

    /// A creature with the fire attacks; "" leaves a template out.
    game::DragoFire& Creature(const char* ball = kBall, const char* breath = kBreath) {
        engine::SceneObject& o = h.engine.CreateObject("Creature");
        auto controller = std::make_shared<engine::anim::AnimatorController>();
        controller->AddState("Idle", engine::anim::Clip{});
        o.AddComponent<engine::anim::Animator>(controller);
        engine::SceneObject& point = h.engine.CreateObject("FirePoint", &o);
        point.SetLocalPosition({0.0f, 1.0f, 1.0f});
        auto& fire = o.AddComponent<game::DragoFire>();
        // The fields are filled in after AddComponent has returned, so the step at the end is the
        // first one in which the component sees them. The breath test relies on that step: objBox
        // and emision are never assigned here, yet they must be set once the creature is returned.
        fire.FirePoint = &point;
        fire.FireBall = ball;
        fire.FireBreath = breath;
        auto& source = o.AddComponent<engine::audio::AudioSource>();
        source.SetClip(roar);
        fire.zdrojZvuku = &source;
        h.Step();
        return fire;
    }
    // Adding 0.5 rounds to the nearest whole step, as the cast alone would drop a step whenever
    // the division lands just under a whole number. With a step of 0.02 s, 0.9 s becomes 45.5 and
    // is cut to 45.
    void Seconds(double s) { h.Step(static_cast<int>(s / engine::Time::kFixedStep + 0.5)); }
    int Booms() { return static_cast<int>(h.engine.FindObjectsOfType<Boom>().size()); }

    test::Harness h;
    engine::audio::AudioSystem* audio = nullptr;
    const engine::audio::AudioClip* roar = nullptr;
};

// Reads the animator flag of the volley only; the breath has its own flag, "Attack2".
bool Attack(game::DragoFire& fire) {
    return fire.anim->GetBool("Attack");
}

TEST(FireAttack, VolleyLaunchesABallEveryPointNineSeconds) {
    FireWorld w;
    game::DragoFire& fire = w.Creature();
    fire.FireAttack(1);
    EXPECT_EQ(fire.launched, 1);
    EXPECT_TRUE(Attack(fire));
    // The first ball leaves at once and the others at 0.9, 1.8 and 2.7 s. Each sample is taken
    // 0.05 s before the next launch is due, so a rhythm that runs noticeably fast shows up as one
    // ball too many.
    const int expected[] = {1, 2, 3, 4}; // at 0.85, 1.75, 2.65, 3.55 s
    for (int i = 0; i < 4; ++i) {
        w.Seconds(i == 0 ? 0.85 : 0.9);
        EXPECT_EQ(fire.launched, expected[i]) << "at step " << i;
    }
    EXPECT_TRUE(Attack(fire));
}

TEST(FireAttack, ASecondStartWithinHalfASecondStopsTheVolley) {
    FireWorld w;
    game::DragoFire& fire = w.Creature();
    fire.FireAttack(1);
    w.Seconds(0.2);
    fire.FireAttack(1);
    EXPECT_FALSE(Attack(fire));
    EXPECT_FALSE(fire.IsInvoking("repeatt"));
    // Two seconds cover two further launch times of the first volley, 0.9 and 1.8 s, so a repeat
    // that was still pending would raise the count above 1. The wait also carries the next start
    // past the guard time.
    w.Seconds(2.0);
    EXPECT_EQ(fire.launched, 1);
    // Past the guard time a start starts again.
    fire.FireAttack(1);
    EXPECT_TRUE(Attack(fire));
    EXPECT_EQ(fire.launched, 2);
}

TEST(FireAttack, BreathPulsesItsDamageBoxUntilStopped) {
    FireWorld w;
    game::DragoFire& fire = w.Creature();
    ASSERT_TRUE(fire.objBox);
    ASSERT_TRUE(fire.emision);
    EXPECT_EQ(fire.emision->RateOverTime(), 0.0f);
    fire.FireAttack(2);
    EXPECT_TRUE(fire.objBox->Enabled());
    EXPECT_TRUE(fire.zdrojZvuku->IsPlaying());
    EXPECT_TRUE(fire.anim->GetBool("Attack2"));
    EXPECT_EQ(fire.emision->RateOverTime(), 500.0f);
    // On for the first 0.5 s, then off and on for half a second each.
    const bool on[] = {false, true, false, true};
    // The samples fall at 0.6, 1.1, 1.6 and 2.1 s, each 0.1 s after a switch, so a small timing
    // error can't change the answer.
    for (int i = 0; i < 4; ++i) {
        w.Seconds(i == 0 ? 0.6 : 0.5);
        EXPECT_EQ(fire.objBox->Enabled(), on[i]) << "half-second " << i + 1;
    }
    // The stop comes at 2.1 s, while the box is on, so the check below proves that stopping
    // switches it off at once instead of waiting for the next pulse.
    fire.FireAttack(3);
    EXPECT_FALSE(fire.objBox->Enabled());
    EXPECT_FALSE(fire.anim->GetBool("Attack2"));
    EXPECT_EQ(fire.emision->RateOverTime(), 0.0f);
    // The switches due at 2.5, 3.0 and 3.5 s would fall within this wait. Their number is odd, so
    // a pulse that kept flipping the box would leave it on at the end.
    w.Seconds(1.5);
    EXPECT_FALSE(fire.objBox->Enabled()) << "the pulses are cancelled";
}

TEST(FireAttack, AnAttackWithoutItsTemplateDoesNothing) {
    FireWorld w;
    game::DragoFire& fire = w.Creature("", "");
    // Drops whatever was recorded while the creature was set up, so the history checked at the end
    // can only hold sounds of the two attacks.
    w.audio->ClearHistory();
    fire.FireAttack(1);
    fire.FireAttack(2);
    w.Seconds(1.0);
    EXPECT_EQ(fire.launched, 0);
    EXPECT_FALSE(Attack(fire));
    EXPECT_FALSE(fire.anim->GetBool("Attack2"));
    EXPECT_FALSE(fire.zdrojZvuku->IsPlaying());
    EXPECT_TRUE(w.audio->History().empty()) << "not even the sound";
}

/// A fireball flying at 10 m/s along +x from `from`.
engine::SceneObject& Throw(FireWorld& w, const Vec3& from) {
    engine::SceneObject* ball = w.h.engine.Instantiate(kBall, from, engine::IdentityQuat());
    ball->GetComponent<physics::RigidBody>()->SetVelocity({10.0f, 0.0f, 0.0f});
    return *ball;
}

TEST(Fireball, HittingTwoStaticCollidersAtOnceExplodesOnceAndTheEffectGoesAfterTwoSeconds) {
    FireWorld w;
    // A wall of two boxes without a rigid body; the ball meets the seam between them.
    for (float z : {-0.5f, 0.5f}) {
        engine::SceneObject& part = w.h.engine.CreateObject("Wall");
        part.SetPosition({3.0f, 0.0f, z});
        part.AddComponent<physics::BoxCollider>(Vec3(1.0f, 2.0f, 1.0f));
    }
    // The ball is held through an ObjectRef because it is destroyed on impact, and the reference
    // then tests false. The wall's face is at x = 2.5 and the ball's radius is 0.3, so they touch
    // at x = 2.2, after about 0.22 s.
    engine::ObjectRef ball = Throw(w, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.h.StepUntil([&] { return !ball; }, 50));
    EXPECT_EQ(w.Booms(), 1);
    // The two waits, 1.9 and then 0.2 s, bracket the effect's life of 2 s: it must still be there
    // before that moment and gone just after it.
    w.Seconds(1.9);
    EXPECT_EQ(w.Booms(), 1);
    w.Seconds(0.2);
    EXPECT_EQ(w.Booms(), 0);
}

TEST(Fireball, PushesARigidBodyAwayFromTheBlast) {
    FireWorld w;
    engine::SceneObject& target = w.h.engine.CreateObject("Target");
    // The centre is 0.2 above the ball's path, well within the summed radii of 0.8, so the ball
    // still hits. It comes from the -x side, so a push away from the blast must raise the x
    // velocity.
    target.SetPosition({3.0f, 0.2f, 0.0f});
    auto& body = target.AddComponent<physics::RigidBody>(10.0f);
    target.AddComponent<physics::SphereCollider>(0.5f);
    engine::ObjectRef ball = Throw(w, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.h.StepUntil([&] { return !ball; }, 50));
    // One more step gives a push applied at the moment of the explosion time to act on the body
    // before its velocity is read.
    w.h.Step();
    EXPECT_GT(body.Velocity().x, 0.5f);
    EXPECT_EQ(w.Booms(), 1);
}

} // namespace
