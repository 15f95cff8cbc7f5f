// Particle systems: bursts and rate over time emit the counts asked for, one-shot systems end,
// Stop lets particles finish (or clears them), Play starts child systems, the pool has a cap,
// and the cone follows its axis.
#include "engine/render/particles.h"

#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::render::ParticleSettings;
using engine::render::ParticleSystem;

ParticleSettings Quiet() {
    ParticleSettings s;
    s.rateOverTime = 0.0f;
    s.playOnAwake = false;
    s.looping = false;
    s.duration = 1.0f;
    s.startLifetimeMin = s.startLifetimeMax = 0.5f;
    return s;
}

struct ParticleFixture : ::testing::Test {
    test::Harness h;
    ParticleSystem* Make(const ParticleSettings& s, engine::SceneObject* parent = nullptr) {
        auto& o = h.engine.CreateObject("Fx", parent);
        return &o.AddComponent<ParticleSystem>(s);
    }
    void SetUp() override {
        h.LoadScene("Fx", [](engine::Engine&, engine::Scene&) {});
    }
};

TEST_F(ParticleFixture, BurstsFireOnceAtTheirTimeEachCycle) {
    ParticleSettings s = Quiet();
    s.looping = true;
    s.startLifetimeMin = s.startLifetimeMax = 10.0f;
    s.bursts = {{0.5f, 7}, {0.0f, 3}};
    ParticleSystem* ps = Make(s);
    ps->Play();
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->Particles().size(), 3u); // the burst at 0 (sorted first)
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->Particles().size(), 10u);
    ps->Simulate(0.3f); // wraps into the second cycle: the burst at 0 again
    EXPECT_EQ(ps->Particles().size(), 13u);
}

TEST_F(ParticleFixture, RateOverTimeEmitsTheRateWhateverTheStep) {
    for (float dt : {0.5f, 0.02f, 0.013f}) {
        ParticleSettings s = Quiet();
        s.rateOverTime = 40.0f;
        s.duration = 1.0f;
        s.startLifetimeMin = s.startLifetimeMax = 10.0f;
        ParticleSystem* ps = Make(s);
        ps->Play();
        for (float t = 0.0f; t < 1.0f - 1e-4f; t += dt)
            ps->Simulate(std::min(dt, 1.0f - t));
        ps->Simulate(0.2f); // past the end of the cycle: nothing more is emitted
        EXPECT_NEAR(float(ps->Particles().size()), 40.0f, 1.0f) << dt;
        EXPECT_FALSE(ps->IsPlaying()); // one cycle, not looping
    }
}

TEST_F(ParticleFixture, StopLetsParticlesFinishUnlessCleared) {
    ParticleSettings s = Quiet();
    s.bursts = {{0.0f, 5}};
    ParticleSystem* ps = Make(s);
    ps->Play();
    ps->Simulate(0.1f);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->Particles().size(), 5u);
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.5f); // lifetime 0.5 s is over
    EXPECT_TRUE(ps->Particles().empty());
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    ps->Simulate(0.1f);
    ps->Stop(true);
    EXPECT_TRUE(ps->Particles().empty());
}

TEST_F(ParticleFixture, PlayStartsChildSystemsUnlessAskedNotTo) {
    ParticleSystem* parent = Make(Quiet());
    ParticleSystem* child = Make(Quiet(), &parent->Object());
    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    parent->Stop();
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(ParticleFixture, PlayOnAwakeStartsWithTheObjectAndTheFrameTickSimulates) {
    ParticleSettings s = Quiet();
    s.playOnAwake = true;
    s.bursts = {{0.0f, 4}};
    ParticleSystem* ps = Make(s);
    h.Step(2);
    EXPECT_EQ(ps->Particles().size(), 4u);
}

TEST_F(ParticleFixture, ThePoolNeverGrowsPastItsCap) {
    ParticleSettings s = Quiet();
    s.maxParticles = 16;
    s.bursts = {{0.0f, 100}};
    ParticleSystem* ps = Make(s);
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->Particles().size(), 16u);
}

TEST_F(ParticleFixture, ConeEmitsAlongItsAxisInWorldSpace) {
    ParticleSettings s = Quiet();
    s.shapeAngle = 5.0f;
    s.shapeRadius = 0.0f;
    s.axis = engine::Vec3(0.0f, 0.0f, -1.0f);
    s.startSpeedMin = s.startSpeedMax = 2.0f;
    s.bursts = {{0.0f, 20}};
    ParticleSystem* ps = Make(s);
    ps->Object().SetPosition(engine::Vec3(5.0f, 1.0f, 0.0f));
    ps->Object().SetEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f)); // local -Z is world -X
    ps->Play();
    ps->Simulate(0.01f);
    ASSERT_EQ(ps->Particles().size(), 20u);
    for (const auto& p : ps->Particles()) {
        EXPECT_LT(p.velocity.x, -1.9f);
        EXPECT_NEAR(p.position.x, 5.0f, 0.05f);
    }
}

} // namespace

// Nothing shows particles on a headless engine: none are made, yet a one-shot cycle still ends on
// time, so effects that wait for it behave as with a window.
TEST(ParticlesHeadless, KeepTheCycleButMakeNone) {
    test::Harness h;
    h.engine.SetHeadless(true);
    h.LoadScene("Fx", [](engine::Engine&, engine::Scene&) {});
    ParticleSettings s = Quiet();
    s.playOnAwake = true;
    s.rateOverTime = 50.0f;
    s.bursts = {{0.0f, 4}};
    auto& ps = h.engine.CreateObject("Fx").AddComponent<ParticleSystem>(s);
    h.Step(2);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(ps.Particles().empty());
    ps.Emit(3);
    EXPECT_TRUE(ps.Particles().empty());
    h.Step(60); // 1.2 s: past the one-second cycle
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}
