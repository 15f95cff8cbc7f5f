// Contact and trigger callbacks: begin/stay/end order with exactly one begin, the contact's
// fields, layer filtering, ignored pairs, colliders disabled or destroyed inside a callback,
// child colliders reporting to their body's object, and triggers.
#include "physics_fixture.h"

#include "engine/core/engine.h"

namespace physics_test {
namespace {

/// A ball dropped onto a floor, with recorders on both.
class DropTest : public PhysicsTest {
protected:
    void SetUp() override {
        floor = &Floor(0.0f);
        floorRec = &floor->AddComponent<Recorder>();
        ball = &Ball("Ball", {0, 1.5f, 0});
        ballRec = &ball->AddComponent<Recorder>();
    }
    SceneObject* floor = nullptr;
    SceneObject* ball = nullptr;
    Recorder* floorRec = nullptr;
    Recorder* ballRec = nullptr;
};

TEST_F(DropTest, ContactBeginsOnceStaysWhileTouchingAndEndsWhenLifted) {
    Steps(100);
    ASSERT_EQ(ballRec->Count("begin", "Floor"), 1);
    EXPECT_EQ(floorRec->Count("begin", "Ball"), 1);
    EXPECT_GT(ballRec->Count("stay", "Floor"), 50);
    EXPECT_EQ(ballRec->Count("end"), 0);

    // Order: one begin, then only stays.
    const auto kinds = ballRec->Kinds("Floor");
    EXPECT_EQ(kinds.front(), "begin");
    for (size_t i = 1; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i], "stay");

    // Both sides hear of the same step; each gets one stay per step.
    EXPECT_EQ(ballRec->entries.front().step, floorRec->entries.front().step);
    EXPECT_EQ(ballRec->Count("stay"), floorRec->Count("stay"));

    ball->SetPosition({0, 5, 0});
    Steps(3);
    EXPECT_EQ(ballRec->Count("end", "Floor"), 1);
    EXPECT_EQ(floorRec->Count("end", "Ball"), 1);
    EXPECT_EQ(ballRec->Kinds("Floor").back(), "end");
    Steps(60); // falls back: a second, separate begin
    EXPECT_EQ(ballRec->Count("begin", "Floor"), 2);
}

TEST_F(DropTest, ContactCarriesTheOtherSideThePointNormalAndImpactVelocity) {
    Steps(100);
    const Contact& atBall = ballRec->entries.front().contact;
    EXPECT_EQ(atBall.otherObject, floor);
    EXPECT_EQ(atBall.otherCollider, floor->GetComponent<Collider>());
    EXPECT_EQ(atBall.otherBody, nullptr);
    EXPECT_EQ(atBall.thisCollider, ball->GetComponent<Collider>());
    ExpectNear(atBall.normal, {0, 1, 0}, 1e-3f); // from the floor toward the ball
    EXPECT_NEAR(atBall.point.y, 0.0f, 0.05f);
    // The ball fell 1 m: it met the floor at about 4.4 m/s; seen from the ball the floor rises.
    EXPECT_NEAR(atBall.relativeVelocity.y, 4.4f, 0.3f);

    const Contact& atFloor = floorRec->entries.front().contact;
    EXPECT_EQ(atFloor.otherObject, ball);
    EXPECT_EQ(atFloor.otherBody, &Body(*ball));
    ExpectNear(atFloor.normal, {0, -1, 0}, 1e-3f);
    EXPECT_NEAR(atFloor.relativeVelocity.y, -4.4f, 0.3f);
}

TEST_F(DropTest, ColliderDisabledInsideACallbackGetsNoFurtherCallbacks) {
    // The floor's first recorder disables the ball's collider at the begin; a second recorder
    // on the floor and the recorder on the ball must not hear of that contact afterwards.
    Recorder& second = floor->AddComponent<Recorder>();
    floorRec->onEntry = [&](const Recorder::Entry& e) {
        if (e.kind == "begin")
            ball->GetComponent<Collider>()->SetEnabled(false);
    };
    Steps(100);
    EXPECT_EQ(floorRec->Count("begin"), 1);
    EXPECT_EQ(second.entries.size(), 0u);
    EXPECT_EQ(ballRec->entries.size(), 0u);
    EXPECT_EQ(floorRec->Count("end"), 0); // the pair ends silently
    EXPECT_LT(ball->Position().y, -1.0f); // and the ball falls through

    // Enabled again while touching: a new begin.
    ball->SetPosition({0, 0.5f, 0});
    Body(*ball).SetVelocity(Vec3(0.0f));
    floorRec->onEntry = nullptr;
    ball->GetComponent<Collider>()->SetEnabled(true);
    Steps(5);
    EXPECT_EQ(floorRec->Count("begin"), 2);
}

TEST_F(DropTest, ObjectDestroyedInsideACallbackGetsNoFurtherCallbacks) {
    floorRec->onEntry = [&](const Recorder::Entry& e) {
        if (e.kind == "begin")
            h.engine.DestroyImmediate(*ball);
    };
    Recorder& second = floor->AddComponent<Recorder>();
    Steps(100);
    EXPECT_EQ(floorRec->Count("begin"), 1);
    EXPECT_EQ(second.entries.size(), 0u);
    EXPECT_EQ(floorRec->entries.size(), 1u);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichLayersMeet) {
    const int fight = 8, water = 4, ui = engine::Layers::kUI;
    ASSERT_TRUE(h.engine.GetLayers().Define(water, "Water"));
    world.SetLayerCollision(fight, ui, false);
    EXPECT_TRUE(world.SetLayerCollision("Water", "UI", false));
    EXPECT_FALSE(world.SetLayerCollision("Water", "NoSuchLayer", false));
    EXPECT_FALSE(world.LayersCollide(ui, fight));
    EXPECT_TRUE(world.LayersCollide(fight, water));

    SceneObject& water0 = Floor(0.0f, 10.0f, "Water");
    water0.SetLayer(water);
    SceneObject& ghostFloor = Floor(0.0f, 10.0f, "Ghost");
    ghostFloor.SetPosition({20, -0.5f, 0});
    ghostFloor.SetLayer(ui);
    SceneObject& a = Ball("A", {0, 1, 0});
    a.SetLayer(fight);
    SceneObject& b = Ball("B", {20, 1, 0});
    b.SetLayer(fight);
    Recorder& ra = a.AddComponent<Recorder>();
    Recorder& rb = b.AddComponent<Recorder>();
    Steps(60);
    EXPECT_EQ(ra.Count("begin", "Water"), 1);
    EXPECT_NEAR(a.Position().y, 0.5f, 0.05f);
    EXPECT_EQ(rb.entries.size(), 0u);
    EXPECT_LT(b.Position().y, -1.0f);

    // A layer changed at run time is picked up at the next step.
    b.SetPosition({20, 1, 0});
    Body(b).SetVelocity(Vec3(0.0f));
    b.SetLayer(water);
    world.SetLayerCollision(water, ui, true);
    Steps(60);
    EXPECT_EQ(rb.Count("begin", "Ghost"), 1);
    EXPECT_NEAR(b.Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, IgnoredPairPassesThroughAndTouchesAgainWhenReleased) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& a = Ball("A", {0, 0, 0});
    SceneObject& b = Ball("B", {3, 0, 0});
    Ball("C", {6, 0, 0});
    Recorder& ra = a.AddComponent<Recorder>();
    Collider& ca = *a.GetComponent<Collider>();
    Collider& cb = *b.GetComponent<Collider>();
    world.IgnoreCollision(ca, cb);
    EXPECT_TRUE(world.IsIgnoring(cb, ca));
    Steps(1);
    Body(a).SetVelocity({5, 0, 0});
    Steps(60); // A passes through B, then meets C
    EXPECT_EQ(ra.Count("begin", "B"), 0);
    EXPECT_EQ(ra.Count("begin", "C"), 1);
    EXPECT_NEAR(Body(b).Velocity().x, 0.0f, 1e-4f);

    // Released while overlapping: they touch again from the next step.
    a.SetPosition(b.Position() + Vec3(0.5f, 0, 0));
    world.IgnoreCollision(ca, cb, false);
    EXPECT_FALSE(world.IsIgnoring(ca, cb));
    Steps(2);
    EXPECT_EQ(ra.Count("begin", "B"), 1);
}

TEST_F(PhysicsTest, ChildColliderReportsToItsOwnObjectAndToTheBodysObject) {
    Floor(0.0f);
    SceneObject& root = h.engine.CreateObject("Fighter");
    root.SetPosition({0, 2, 0});
    root.AddComponent<ph::RigidBody>();
    Recorder& atRoot = root.AddComponent<Recorder>();
    SceneObject& look = h.engine.CreateObject("Look", &root);
    Collider& lookCollider = look.AddComponent<ph::SphereCollider>(0.5f);
    Recorder& atLook = look.AddComponent<Recorder>();
    SceneObject& probe = Ball("Probe", {3, 0.5f, 0});
    Recorder& atProbe = probe.AddComponent<Recorder>();
    Steps(100);
    EXPECT_EQ(atRoot.Count("begin", "Floor"), 1);
    EXPECT_EQ(atLook.Count("begin", "Floor"), 1);
    EXPECT_EQ(atRoot.entries.front().contact.thisCollider, &lookCollider);

    // Seen from outside, the other object of a body's child collider is the body's object.
    root.SetPosition({2.2f, 0.5f, 0});
    Body(root).SetVelocity(Vec3(0.0f));
    Steps(3);
    ASSERT_GE(atProbe.Count("begin", "Fighter"), 1);
    EXPECT_EQ(atProbe.Count("begin", "Look"), 0);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitWithoutPushing) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& zone = h.engine.CreateObject("Zone");
    zone.SetPosition({5, 0, 0});
    zone.AddComponent<ph::BoxCollider>(Vec3(2.0f)).SetTrigger(true);
    Recorder& atZone = zone.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {0, 0, 0});
    Recorder& atBall = ball.AddComponent<Recorder>();
    Steps(1);
    Body(ball).SetVelocity({5, 0, 0});
    Steps(100); // 10 m: through the zone and out
    EXPECT_NEAR(Body(ball).Velocity().x, 5.0f, 1e-4f);
    EXPECT_EQ(atZone.Kinds("Ball"), (std::vector<std::string>{"trigger-begin", "trigger-end"}));
    EXPECT_EQ(atBall.Kinds("Zone"), (std::vector<std::string>{"trigger-begin", "trigger-end"}));
    EXPECT_EQ(atBall.Count("begin"), 0);
}

TEST_F(PhysicsTest, TriggerOnAMovingBodyFollowsItAndStaticGeometryNeverMeetsStatic) {
    // The fireball: a rigid body whose only collider is a trigger; it pushes what it touches.
    world.SetGravity(Vec3(0.0f));
    SceneObject& target = Crate("Target", {6, 0, 0});
    SceneObject& wallA = Floor(-5.0f, 4.0f, "WallA");
    Floor(-5.0f, 4.0f, "WallB"); // overlaps WallA: two static colliders are never reported
    Recorder& atWall = wallA.AddComponent<Recorder>();
    SceneObject& fireball = h.engine.CreateObject("Fireball");
    fireball.AddComponent<ph::SphereCollider>(0.3f).SetTrigger(true);
    fireball.AddComponent<ph::RigidBody>();
    Recorder& atFireball = fireball.AddComponent<Recorder>();
    int hits = 0;
    atFireball.onEntry = [&](const Recorder::Entry& e) {
        if (e.kind != "trigger-begin" || e.other != "Target")
            return;
        ++hits;
        ph::RigidBody* body = target.GetComponent<Collider>()->AttachedRigidBody();
        ASSERT_NE(body, nullptr);
        body->AddExplosionForce(10.0f, fireball.Position(), 10.0f, ph::ForceMode::VelocityChange);
        h.engine.Destroy(fireball);
    };
    Steps(1);
    Body(fireball).SetVelocity({10, 0, 0});
    Steps(60);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(h.engine.FindObject("Fireball"), nullptr);
    EXPECT_GT(Body(target).Velocity().x, 1.0f);
    EXPECT_EQ(atWall.Count("begin", "WallB"), 0);
}

} // namespace
} // namespace physics_test
