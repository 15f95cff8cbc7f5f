// Bumps between real fighters in a world without gravity: once per frame per pair, the 0.35
// weight delivered as three impulses, the raised speed cap and its restoration, the boosted first
// hit of a human, and the last fighter that touched.
#include "match_fixture.h"

#include "engine/fx/camera_shake.h"
#include "engine/fx/haptics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/bots/bot_controller.h"
#include "game/match/bump.h"
#include "game/match/character.h"
#include "game/match/player.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

struct Pair {
    engine::SceneObject* a;
    engine::SceneObject* b;
    game::Bump* bumpA;
    game::Bump* bumpB;
};

/// Two bots side by side, far enough apart not to touch, set up and made still.
Pair MakePair(matchtest::WorldFixture& w, const char* templateA = "Bot", const char* templateB = "Bot") {
    Pair p{&w.Spawn(templateA, {1.5f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}),
           &w.Spawn(templateB, {-1.5f, 5.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), nullptr, nullptr};
    w.h.Step(3);
    p.bumpA = p.a->GetComponent<game::Bump>();
    p.bumpB = p.b->GetComponent<game::Bump>();
    for (auto* o : {p.a, p.b}) {
        o->GetComponent<engine::physics::RigidBody>()->SetKinematic(true);
        o->GetComponent<game::Character>()->isWinner = true; // no drive or turning of its own
    }
    // Facing away from each other: no ramming rules.
    p.a->SetRotation(engine::QuatLookRotation({1.0f, 0.0f, 0.0f}));
    p.b->SetRotation(engine::QuatLookRotation({-1.0f, 0.0f, 0.0f}));
    return p;
}

TEST(BumpFrames, AContactWithTheSameFighterCountsOncePerFrame) {
    matchtest::WorldFixture w;
    Pair p = MakePair(w);
    p.bumpA->HandleBump(*p.b);
    p.bumpA->HandleBump(*p.b);
    EXPECT_EQ(p.bumpA->pushesStarted, 1);
    EXPECT_EQ(p.bumpA->LastCollidedEnemy(), p.b);
    w.h.Step(1); // the late tick clears the frame's contact
    p.bumpA->HandleBump(*p.b);
    EXPECT_EQ(p.bumpA->pushesStarted, 2);
}

TEST(BumpFrames, PushIsThreeImpulsesOfTheWeightedForceAndTheCapComesBack) {
    matchtest::WorldFixture w;
    Pair p = MakePair(w);
    auto* body = p.a->GetComponent<engine::physics::RigidBody>();
    body->SetKinematic(false);
    auto* character = p.a->GetComponent<game::Character>();
    p.bumpB->size = 3.0f;
    p.bumpA->HandleBump(*p.b);
    // Both at rest: 16.1 x 3 x 3 / 2 along +x; one impulse is 0.35 of it.
    const float push = 16.1f * 3.0f * 3.0f / 2.0f;
    EXPECT_NEAR(p.bumpA->force.x, push, 1e-3f);
    const float mass = body->Mass();
    EXPECT_NEAR(body->Velocity().x, 0.35f * push / mass, 1e-3f);
    EXPECT_NEAR(character->vMax, character->vMaxDefault + 3.0f, 1e-5f);
    w.h.Step(3);
    EXPECT_NEAR(body->Velocity().x, 2.0f * 0.35f * push / mass, 0.05f * push / mass);
    w.h.Step(3);
    EXPECT_NEAR(body->Velocity().x, 3.0f * 0.35f * push / mass, 0.08f * push / mass);
    w.h.Step(3);
    EXPECT_NEAR(body->Velocity().x, 3.0f * 0.35f * push / mass, 0.08f * push / mass);
    EXPECT_GT(character->vMax, character->vMaxDefault);
    w.h.Step(10); // 0.1 s hold after the last impulse
    EXPECT_FLOAT_EQ(character->vMax, character->vMaxDefault);
}

TEST(BumpFrames, OverlappingPushesRestoreTheCapWhenTheFirstEnds) {
    matchtest::WorldFixture w;
    Pair p = MakePair(w);
    auto* character = p.a->GetComponent<game::Character>();
    p.bumpA->HandleBump(*p.b);
    w.h.Step(4);
    p.bumpA->HandleBump(*p.b);
    EXPECT_NEAR(character->vMax, character->vMaxDefault + 4.0f, 1e-5f);
    w.h.Step(20);
    EXPECT_FLOAT_EQ(character->vMax, character->vMaxDefault);
}

TEST(BumpFrames, HumansFirstHitCarriesTheBoughtBoostOnce) {
    matchtest::WorldFixture w;
    engine::SceneObject& shop = w.h.engine.CreateObject("Inventory");
    auto& inventory = shop.AddComponent<game::Inventory>();
    w.h.Step(1);
    inventory.AddBoost(0);
    ASSERT_TRUE(inventory.IsBoostAvailable(0));

    Pair p = MakePair(w, "Bot", "Player");
    game::Bump* bot = p.bumpA;
    game::Bump* human = p.bumpB;
    bot->HandleBump(*p.b);
    // The human's boost multiplies the bot's push by the bot's own size x 3.
    EXPECT_NEAR(bot->force.x, 16.1f * 3.0f * 2.0f * 3.0f, 1e-2f);
    EXPECT_FALSE(human->firstHit);
    EXPECT_FALSE(inventory.IsBoostAvailable(0));
    w.h.Step(1);
    bot->HandleBump(*p.b);
    EXPECT_NEAR(bot->force.x, 16.1f * 3.0f, 1e-2f);

    // A bot never offers a boost, and its first hit stays unused.
    EXPECT_FALSE(bot->CanSendBoostDamage());
    EXPECT_TRUE(bot->firstHit);
}

TEST(BumpFrames, BoostedHitShakesTheCameraOnceAndPulsesWhenVibrationIsOn) {
    matchtest::WorldFixture w;
    auto& haptics = w.h.engine.AddSystem<engine::fx::Haptics>(); // records the pulses only
    engine::SceneObject& rig = w.h.engine.CreateObject("CameraRig");
    engine::SceneObject& cam = w.h.engine.CreateObject("Main Camera", &rig);
    cam.AddComponent<engine::render::Camera>();
    auto& director = w.h.engine.CreateObject("Game").AddComponent<game::Game>();
    auto& inventory = w.h.engine.CreateObject("Inventory").AddComponent<game::Inventory>();
    w.h.Step(1);
    director.SetVibrationIsOn(true);
    inventory.AddBoost(0);

    Pair p = MakePair(w, "Bot", "Player");
    p.bumpA->HandleBump(*p.b);
    w.h.Step(1);
    auto* shaker = cam.GetComponent<engine::fx::CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->ActiveShakes(), 1);
    EXPECT_EQ(haptics.Count(engine::fx::HapticKind::Failure), 1);
    // The shake has moved the camera off its place below the rig and fades out within a second.
    EXPECT_GT(engine::Length(shaker->PositionOffset()) + engine::Length(shaker->RotationOffset()), 0.0f);
    w.h.Step(60);
    EXPECT_EQ(shaker->ActiveShakes(), 0);

    // A plain hit afterwards neither shakes nor gives the boost pulse.
    p.bumpA->HandleBump(*p.b);
    w.h.Step(1);
    EXPECT_EQ(shaker->ActiveShakes(), 0);
    EXPECT_EQ(haptics.Count(engine::fx::HapticKind::Failure), 1);

    // With vibration off no pulse reaches the haptics.
    director.SetVibrationIsOn(false);
    inventory.AddBoost(0);
    Pair q = MakePair(w, "Bot", "Player");
    q.bumpA->HandleBump(*q.b);
    EXPECT_EQ(haptics.Count(engine::fx::HapticKind::Failure), 1);
}

TEST(BumpFrames, FirstHitIsUsedUpEvenWithoutABoost) {
    matchtest::WorldFixture w;
    Pair p = MakePair(w, "Bot", "Player");
    p.bumpA->HandleBump(*p.b);
    EXPECT_FALSE(p.bumpB->firstHit);
    EXPECT_NEAR(p.bumpA->force.x, 16.1f * 3.0f, 1e-2f);
}

TEST(BumpFrames, ContactsWithOtherLayersAreIgnored) {
    matchtest::WorldFixture w;
    Pair p = MakePair(w);
    engine::SceneObject& rock = w.h.engine.CreateObject("Rock");
    p.bumpA->HandleBump(rock);
    EXPECT_EQ(p.bumpA->pushesStarted, 0);
    EXPECT_EQ(p.bumpA->LastCollidedEnemy(), nullptr);
}

TEST(BumpFrames, TwoFightersThatRunIntoEachOtherBothGetPushedApart) {
    matchtest::WorldFixture w;
    engine::SceneObject& a = w.Spawn("Bot", {2.0f, 5.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    engine::SceneObject& b = w.Spawn("Bot", {-2.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    w.h.Step(3);
    for (auto* o : {&a, &b})
        o->GetComponent<game::Character>()->isWinner = true;
    a.GetComponent<engine::physics::RigidBody>()->SetVelocity({-4.0f, 0.0f, 0.0f});
    b.GetComponent<engine::physics::RigidBody>()->SetVelocity({4.0f, 0.0f, 0.0f});
    w.h.Step(40);
    auto* ba = a.GetComponent<game::Bump>();
    auto* bb = b.GetComponent<game::Bump>();
    EXPECT_EQ(ba->pushesStarted, 1);
    EXPECT_EQ(bb->pushesStarted, 1);
    EXPECT_EQ(ba->LastCollidedEnemy(), &b);
    EXPECT_EQ(bb->LastCollidedEnemy(), &a);
    EXPECT_GT(a.GetComponent<engine::physics::RigidBody>()->Velocity().x, 0.0f);
    EXPECT_LT(b.GetComponent<engine::physics::RigidBody>()->Velocity().x, 0.0f);
}

} // namespace
