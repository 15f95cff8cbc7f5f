// Animator: triggers wait until a transition uses them, bools switch states both ways, one-shot
// states hand over to their next state, clips pose the target relative to its rest pose, and a
// disabled animator leaves the target at rest.
#include "engine/anim/animator.h"

#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using engine::anim::Animator;
using engine::anim::AnimatorController;
using engine::anim::ClipKind;

std::shared_ptr<AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", {ClipKind::Idle, 1.0f, true, 1.0f})
        .AddState("Run", {ClipKind::Run, 0.4f, true, 1.0f})
        .AddState("Hop", {ClipKind::Hop, 0.5f, false, 1.0f}, "Idle")
        .AddState("Dead", {ClipKind::Sink, 1.0f, false, 1.0f});
    c->OnTrigger("", "dead", "Dead")
        .OnTrigger("Idle", "onBuy0", "Hop")
        .OnBool("Idle", "Running", true, "Run")
        .OnBool("Run", "Running", false, "Idle");
    return c;
}

struct AnimFixture : ::testing::Test {
    test::Harness h;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* mesh = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        h.LoadScene("A", [this](engine::Engine& e, engine::Scene&) {
            root = &e.CreateObject("Model");
            mesh = &e.CreateObject("Mesh", root);
            mesh->SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
            mesh->SetLocalScale(Vec3(2.0f));
            animator = &root->AddComponent<Animator>(Controller());
        });
        h.Step();
    }
};

TEST_F(AnimFixture, StartsInTheEntryStateAndAnimatesTheFirstChild) {
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(animator->Target(), mesh);
}

TEST_F(AnimFixture, ATriggerWaitsForAStateThatUsesIt) {
    animator->SetBool("Running", true);
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Run");
    animator->SetTrigger("onBuy0"); // only Idle listens to it
    h.Step(3);
    EXPECT_EQ(animator->CurrentState(), "Run");
    EXPECT_TRUE(animator->IsTriggerSet("onBuy0"));
    animator->SetBool("Running", false); // back to Idle, which takes the waiting trigger at once
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Hop");
    EXPECT_FALSE(animator->IsTriggerSet("onBuy0")); // used up
    h.Step(30);
    ASSERT_EQ(animator->CurrentState(), "Idle");
    animator->SetTrigger("onBuy0");
    animator->ResetTrigger("onBuy0");
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimFixture, BoolsSwitchBothWaysAndIdsMatchNames) {
    const int running = Animator::StringToHash("Running");
    EXPECT_EQ(running, Animator::StringToHash("Running"));
    EXPECT_NE(running, Animator::StringToHash("Attack"));
    animator->SetBool(running, true);
    EXPECT_TRUE(animator->GetBool("Running"));
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Run");
    h.Step(5);
    EXPECT_EQ(animator->CurrentState(), "Run"); // stays while the bool holds
    animator->SetBool("Running", false);
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimFixture, OneShotStatesHandOverOrHoldTheirEnd) {
    animator->SetTrigger("onBuy0");
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Hop");
    h.Step(30); // 0.6 s > 0.5 s
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetTrigger("dead");
    h.Step(100);
    EXPECT_EQ(animator->CurrentState(), "Dead"); // no next state: held
    animator->SetBool("Running", true);
    h.Step();
    EXPECT_EQ(animator->CurrentState(), "Dead"); // no way out of death
}

TEST_F(AnimFixture, ClipsPoseRelativeToTheRestPoseAndDisablingRestoresIt) {
    animator->SetTrigger("onBuy0");
    h.Step(12);                                      // mid-flight of the hop
    EXPECT_GT(mesh->LocalPosition().y, 0.5f + 0.5f); // jumps by more than half a unit (scaled 2)
    animator->SetEnabled(false);
    EXPECT_EQ(mesh->LocalPosition(), Vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(mesh->LocalScale(), Vec3(2.0f));
}

TEST(AnimClips, SinkHoldsItsEndAndLoopsWrap) {
    using engine::anim::Clip;
    using engine::anim::SampleClip;
    Clip sink{ClipKind::Sink, 1.0f, false, 1.0f};
    EXPECT_EQ(SampleClip(sink, 1.0f).position, SampleClip(sink, 5.0f).position);
    EXPECT_LT(SampleClip(sink, 1.0f).position.y, -0.5f);
    Clip run{ClipKind::Run, 0.4f, true, 1.0f};
    EXPECT_NEAR(SampleClip(run, 0.1f).position.y, SampleClip(run, 0.5f).position.y, 1e-5f);
    Clip pop{ClipKind::Pop, 0.5f, false, 1.0f};
    EXPECT_NEAR(SampleClip(pop, 0.0f).scale.x, 0.0f, 1e-5f);
    EXPECT_NEAR(SampleClip(pop, 0.5f).scale.x, 1.0f, 1e-5f);
}

} // namespace
