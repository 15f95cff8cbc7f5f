// The crown and the effect templates: the crown sits upright when worn as the game puts it on
// (child of the head bone, rolled 90 degrees) and has a particle effect to play; each effect
// template carries particles, and the boost effect blows backwards.
#include "content/fighters.h"
#include "content/props.h"
#include "content/register.h"
#include "engine/render/particles.h"

#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

struct PropsFixture : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        content::RegisterAll(h.engine);
        h.LoadScene("Empty", [](engine::Engine&, engine::Scene&) {});
    }
};

TEST_F(PropsFixture, CrownStandsUprightOnTheHeadAndSparkles) {
    engine::SceneObject* fighter = h.engine.Instantiate(content::kFighterTemplates[6][0]);
    engine::SceneObject* head = fighter->FindDescendant("LK Head");
    engine::SceneObject* crown = h.engine.Instantiate(content::kVictoryCrown, head);
    ASSERT_NE(crown, nullptr);
    crown->SetLocalPosition(engine::Vec3(0.0f));
    crown->SetLocalScale(engine::Vec3(1.0f));
    crown->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, 90.0f));
    engine::SceneObject* model = crown->Child(0);
    ASSERT_NE(model, nullptr);
    EXPECT_GT(model->Up().y, 0.999f);
    auto* sparkle = crown->GetComponentInChildren<engine::render::ParticleSystem>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FALSE(sparkle->IsPlaying()); // the game plays it when the crown goes on
    sparkle->Play();
    h.Step(5);
    EXPECT_FALSE(sparkle->Particles().empty());
}

TEST_F(PropsFixture, EffectTemplatesCarryParticles) {
    for (const char* path : {content::kBoostEffect, content::kHealingEffect, content::kRainbowEffect}) {
        SCOPED_TRACE(path);
        engine::SceneObject* fx = h.engine.Instantiate(path);
        ASSERT_NE(fx, nullptr);
        auto* ps = fx->GetComponentInChildren<engine::render::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        ps->Play();
        h.Step(10);
        EXPECT_FALSE(ps->Particles().empty());
    }
}

TEST_F(PropsFixture, BoostPuffsBlowOutBehindTheFighter) {
    // As the fighter does on a boost: the effect as its child, start size and speed set, played.
    engine::SceneObject& fighter = h.engine.CreateObject("Fighter");
    fighter.SetEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f)); // facing +X, so behind is -X
    engine::SceneObject* fx = h.engine.Instantiate(content::kBoostEffect, &fighter);
    fx->SetLocalPosition(engine::Vec3(0.0f, 1.0f, -0.2f));
    auto* ps = fx->GetComponentInChildren<engine::render::ParticleSystem>();
    ps->SetStartSize(1.0f);
    ps->SetStartSpeed(1.0f);
    ps->Play();
    h.Step();
    ASSERT_FALSE(ps->Particles().empty());
    for (const auto& p : ps->Particles())
        EXPECT_LT(p.velocity.x, 0.0f);
}

} // namespace
