// Rigid bodies: resting on a floor, the four force modes, kinematic bodies, gravity, drag,
// freezing, teleports, growing colliders, explosions, continuous collision and bad input.
#include "physics_fixture.h"

#include "engine/core/log.h"

#include <cmath>
#include <limits>

namespace physics_test {
namespace {

// Drives simulated bodies through scene objects and compares where they end up, how fast they move
// and which contacts they report with values worked out by hand. The test framework builds a new
// fixture, and so a new world, for each test. A test places objects with the fixture's builders,
// changes them through the body or the object, advances time with Steps at 0.02 s a step, then
// reads the result back. Many tests zero gravity first, so that a velocity shows the tested effect
// alone. The slip angle test builds a separate harness for each of its cases.
TEST_F(PhysicsTest, BoxDroppedOnAFloorComesToRestOnItsTop) {
    Floor(0.0f);
    SceneObject& crate = Crate("Crate", {0, 2, 0});
    Steps(150); // 3 s
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.03f);
    EXPECT_LT(engine::Length(Body(crate).Velocity()), 0.05f);
    // Multiplying by (1, 0, 1) masks the height, so this checks sideways drift alone.
    ExpectNear(crate.Position() * Vec3(1, 0, 1), Vec3(0.0f), 0.01f);
}

// With a mass of 2.5 the impulse adds (2, -1, 4) to the velocity, taking (1, 2, 3) to (3, 1, 7).
// The first check runs before a step, so an impulse must act at once and not wait for the
// simulation.
TEST_F(PhysicsTest, ImpulseChangesMomentumByExactlyThatVector) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& ball = Ball("Ball", {0, 10, 0}, 0.5f, 2.5f);
    ph::RigidBody& body = Body(ball);
    Steps(1);
    body.SetVelocity({1, 2, 3});
    const Vec3 before = body.Velocity() * body.Mass();
    const Vec3 impulse{5.0f, -2.5f, 10.0f};
    body.AddForce(impulse, ph::ForceMode::Impulse);
    ExpectNear(body.Velocity() * body.Mass() - before, impulse, 1e-4f);
    Steps(1); // no gravity, no drag, nothing to hit: the momentum stays
    ExpectNear(body.Velocity() * body.Mass() - before, impulse, 1e-4f);
}

// With mass 4 and a 0.02 s step, the force of 8 gives 8 * 0.02 / 4 = 0.04 m/s, the acceleration of
// 3 gives 0.06 m/s whatever the mass, the impulse of 6 gives 1.5 m/s, and the velocity change
// arrives as it is.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRule) {
    world.SetGravity(Vec3(0.0f));
    const float mass = 4.0f, dt = engine::Time::kFixedStep;
    struct Case {
        ph::ForceMode mode;
        Vec3 input;
        Vec3 expected;
    };
    const Case cases[] = {
        {ph::ForceMode::Force, {8, 0, 0}, {8 * dt / mass, 0, 0}},
        {ph::ForceMode::Acceleration, {0, 0, 3}, {0, 0, 3 * dt}},
        {ph::ForceMode::Impulse, {0, 6, 0}, {0, 6 / mass, 0}},
        {ph::ForceMode::VelocityChange, {1, 2, 0}, {1, 2, 0}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        // Balls from earlier cases stay in the world, so they stand 5 m apart; at radius 0.5 they
        // can't touch and disturb a later case.
        SceneObject& ball = Ball("Ball" + std::to_string(i), {float(i) * 5.0f, 10, 0}, 0.5f, mass);
        ++i;
        Steps(1);
        Body(ball).AddForce(c.input, c.mode);
        Steps(1);
        ExpectNear(Body(ball).Velocity(), c.expected, 1e-4f);
        // Were the force kept, the first case would read 0.08 m/s here instead of 0.04.
        Steps(1); // a continuous force lasts one step only
        ExpectNear(Body(ball).Velocity(), c.expected, 1e-4f);
    }
}

TEST_F(PhysicsTest, KinematicBodyIgnoresForcesGravityAndVelocityWrites) {
    SceneObject& ball = Ball("Ball", {0, 5, 0});
    ph::RigidBody& body = Body(ball);
    body.SetKinematic(true);
    body.AddForce({100, 0, 0}, ph::ForceMode::Force);
    body.AddForce({0, 50, 0}, ph::ForceMode::Impulse);
    body.AddForce({0, 0, 5}, ph::ForceMode::VelocityChange);
    body.SetVelocity({3, 3, 3});
    Steps(10);
    ExpectNear(ball.Position(), {0, 5, 0});
    ExpectNear(body.Velocity(), Vec3(0.0f));

    // Switched back it starts at rest and falls.
    body.SetKinematic(false);
    // Anything stored while the body was kinematic would show up now: the old 100 N force alone
    // would add 2 m/s along x in one step, which the check on x catches.
    Steps(10);
    EXPECT_LT(ball.Position().y, 5.0f);
    EXPECT_NEAR(ball.Position().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicStartOnAFloorThenDynamicStaysOnTheFloor) {
    // The player's start: kinematic while placed, dynamic after; it must not fall through.
    Floor(0.0f);
    SceneObject& fighter = h.engine.CreateObject("Fighter");
    fighter.SetPosition({0, 0.0f, 0});
    // The centre is raised by 1 m so that the 2 m capsule ends at the object's origin. At height 0
    // it therefore starts exactly touching the floor, with no gap and no overlap.
    fighter.AddComponent<ph::CapsuleCollider>(0.5f, 2.0f).SetCenter({0, 1, 0});
    ph::RigidBody& body = fighter.AddComponent<ph::RigidBody>();
    body.SetConstraints(ph::kFreezeRotationX | ph::kFreezeRotationZ);
    body.SetKinematic(true);
    Steps(15);
    body.SetKinematic(false);
    // Two seconds are enough for a clear failure: a body that lost the floor would be almost 20 m
    // below it.
    Steps(100);
    EXPECT_NEAR(fighter.Position().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffPerBody) {
    SceneObject& floating = Ball("Floating", {0, 5, 0});
    SceneObject& falling = Ball("Falling", {5, 5, 0});
    Body(floating).SetUseGravity(false);
    Steps(50);
    EXPECT_NEAR(floating.Position().y, 5.0f, 1e-4f);
    // One second of free fall covers 4.905 m, so the ball ends near 0.095. The tolerance leaves
    // room for stepwise integration: adding gravity to the velocity before each move gives about
    // 5.003 m over 50 steps.
    EXPECT_NEAR(falling.Position().y, 5.0f - 0.5f * 9.81f, 0.15f);
}

TEST_F(PhysicsTest, DragSlowsByOneOverOnePlusDragTimesStep) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& ball = Ball("Ball", {0, 0, 0});
    Body(ball).SetDrag(2.0f);
    Steps(1);
    Body(ball).SetVelocity({10, 0, 0});
    Steps(10);
    // Each step divides the speed by 1 + 2 * 0.02 = 1.04, so ten steps leave 10 / 1.04^10, about
    // 6.76 m/s.
    const float expected = 10.0f * std::pow(1.0f / (1.0f + 2.0f * engine::Time::kFixedStep), 10.0f);
    EXPECT_NEAR(Body(ball).Velocity().x, expected, 0.02f);
}

// Both hitters strike 0.8 m above the centre of a box 2 m tall, from the same 2.2 m gap and at the
// same speed. The boxes differ in their constraints alone, so the free one proves that the hit is
// strong enough to tip a box.
TEST_F(PhysicsTest, FrozenRotationKeepsAFighterUprightWhenHitOffCentre) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& fighter = Crate("Fighter", {0, 0, 0}, {1, 2, 1});
    Body(fighter).SetConstraints(ph::kFreezeRotationX | ph::kFreezeRotationZ);
    SceneObject& free = Crate("Free", {5, 0, 0}, {1, 2, 1});
    Steps(1);
    SceneObject& hitterA = Ball("HitterA", {-3, 0.8f, 0}, 0.3f);
    SceneObject& hitterB = Ball("HitterB", {2, 0.8f, 0}, 0.3f);
    Steps(1);
    Body(hitterA).SetVelocity({20, 0, 0});
    Body(hitterB).SetVelocity({20, 0, 0});
    Steps(30);
    EXPECT_NEAR(glm::dot(fighter.Up(), engine::kUp), 1.0f, 1e-3f);
    // A dot product of 0.999 is a lean of about 2.6°, the same bound the upright fighter has to
    // stay within.
    EXPECT_LT(glm::dot(free.Up(), engine::kUp), 0.999f); // the same hit tips a free box
}

TEST_F(PhysicsTest, MovingTheObjectTeleportsTheBodyAndKeepsItsVelocity) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& ball = Ball("Ball", {0, 0, 0});
    Steps(1);
    Body(ball).SetVelocity({1, 0, 0});
    ball.SetPosition({100, 0, 0});
    Steps(1);
    // The step starts from the new place and then moves the ball by 1 * 0.02 m, giving 100.02. A
    // teleport that cleared the velocity would leave it at 100, outside the tolerance.
    EXPECT_NEAR(ball.Position().x, 100.0f + 1.0f * engine::Time::kFixedStep, 1e-3f);
    ExpectNear(Body(ball).Velocity(), {1, 0, 0});
}

TEST_F(PhysicsTest, KinematicMovePositionPushesWhatItMeets) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& pusher = Crate("Pusher", {0, 0, 0});
    Body(pusher).SetKinematic(true);
    SceneObject& ball = Ball("Ball", {1.2f, 0, 0}, 0.5f);
    Steps(1);
    for (int i = 1; i <= 10; ++i) {
        // The target is an absolute position, moved on by 0.05 m before each step, which makes 2.5
        // m/s. The gap to the ball is 1.2 - 0.5 - 0.5 = 0.2 m, so they meet at about the fourth
        // move.
        Body(pusher).MovePosition({0.05f * float(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.Position().x, 0.5f, 1e-4f);
    EXPECT_GT(Body(ball).Velocity().x, 0.5f); // pushed along at about the pusher's 2.5 m/s
}

TEST_F(PhysicsTest, ColliderFollowsTheObjectsScaleWithoutLosingItsContacts) {
    Floor(0.0f);
    SceneObject& fighter = Ball("Fighter", {0, 0.5f, 0}, 0.5f);
    Body(fighter).SetConstraints(ph::kFreezeRotation);
    Recorder& rec = fighter.AddComponent<Recorder>();
    Steps(50);
    EXPECT_NEAR(fighter.Position().y, 0.5f, 0.03f);
    for (int i = 1; i <= 30; ++i) { // grows like a tween: the radius doubles, the centre rises to 1 m
        // Each step adds about 0.017 m to the radius, so the floor has to push the ball up while
        // it grows. If a resize dropped the contact, the recorder would see an end and a second
        // begin.
        fighter.SetLocalScale(Vec3(1.0f + float(i) / 30.0f));
        Steps(1);
    }
    Steps(100);
    EXPECT_NEAR(fighter.Position().y, 1.0f, 0.03f);
    EXPECT_EQ(rec.Count("begin", "Floor"), 1);
    EXPECT_EQ(rec.Count("end", "Floor"), 0);
}

TEST_F(PhysicsTest, AddingAColliderToARestingBodyKeepsItsFloorContact) {
    Floor(0.0f);
    SceneObject& crate = Crate("Crate", {0, 0.5f, 0});
    Recorder& rec = crate.AddComponent<Recorder>();
    Steps(30);
    // The crate is the hat's parent, so the new sphere joins the crate's body while that body
    // rests. Its lowest point is 1 - 0.3 = 0.7 m above the crate's centre, clear of the crate's
    // top and far from the floor, so the resting height must not change.
    SceneObject& hat = h.engine.CreateObject("Hat", &crate);
    hat.SetLocalPosition({0, 1, 0});
    hat.AddComponent<ph::SphereCollider>(0.3f);
    Steps(30);
    EXPECT_EQ(rec.Count("begin", "Floor"), 1);
    EXPECT_EQ(rec.Count("end", "Floor"), 0);
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.03f);
}

/// A flat square of `cells` x `cells` quads, two triangles each, facing up at height 0.
SceneObject& GridMesh(engine::Engine& e, float size, int cells) {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    // Needs at least one cell, since the size is divided by the count.
    const float step = size / float(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            vertices.push_back({-size / 2 + float(x) * step, 0.0f, -size / 2 + float(z) * step});
    // Vertices are stored row by row along x, with cells + 1 in a row, and neighbouring quads
    // share them. With one cell, the corners (0, 0), (1, 0), (0, 1) and (1, 1) are 0, 1, 2 and 3.
    const auto at = [&](int x, int z) { return uint32_t(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // The corner order sets the side a triangle faces: going along z before x makes the
            // normal point up. With one cell this gives 0, 2, 3, and the second triangle 0, 3, 1.
            for (uint32_t i : {at(x, z), at(x, z + 1), at(x + 1, z + 1)})
                indices.push_back(i);
            for (uint32_t i : {at(x, z), at(x + 1, z + 1), at(x + 1, z)})
                indices.push_back(i);
        }
    SceneObject& o = e.CreateObject("Mesh");
    // A fatal ASSERT can't be used in a function that returns a value, so a failed mesh is
    // recorded and the test runs on.
    EXPECT_TRUE(o.AddComponent<ph::MeshCollider>().SetMesh(vertices, indices));
    return o;
}

TEST_F(PhysicsTest, BoxSlidesOverATriangleMeshWithoutCatchingOnSeams) {
    GridMesh(h.engine, 40.0f, 80);
    SceneObject& crate = Crate("Crate", {-15, 0.5f, -15.25f});
    Body(crate).SetConstraints(ph::kFreezeRotation);
    Steps(20);
    // Quads are 0.5 m wide, and the diagonal path takes the box across edges in both x and z.
    Body(crate).SetVelocity({6, 0, 6});
    float highest = 0.0f, fastestUp = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // Peaks are taken after every step because a hop on a seam could be over before the last
        // one.
        highest = std::max(highest, crate.Position().y);
        fastestUp = std::max(fastestUp, Body(crate).Velocity().y);
    }
    EXPECT_LT(highest, 0.55f);
    EXPECT_LT(fastestUp, 0.2f);
    EXPECT_GT(crate.Position().x, -10.0f); // it did slide across many seams
}

TEST_F(PhysicsTest, ChildColliderMovesWithItsParentsBody) {
    Floor(0.0f);
    SceneObject& root = h.engine.CreateObject("Root");
    root.SetPosition({0, 3, 0});
    root.AddComponent<ph::RigidBody>();
    SceneObject& foot = h.engine.CreateObject("Foot", &root);
    foot.SetLocalPosition({0, -1, 0});
    foot.AddComponent<ph::SphereCollider>(0.5f);
    Steps(150);
    // The sphere below the root rests on the floor: the root is 1.5 m up.
    EXPECT_NEAR(root.Position().y, 1.5f, 0.05f);
    EXPECT_EQ(foot.GetComponent<Collider>()->AttachedRigidBody(), &Body(root));
}

TEST_F(PhysicsTest, ExplosionPushesBodiesInsideItsRadiusAwayAndWeakerWithDistance) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& near = Ball("Near", {2, 0, 0});
    SceneObject& far = Ball("Far", {0, 0, 6});
    SceneObject& outside = Ball("Outside", {-12, 0, 0});
    Steps(1);
    // The push fades linearly with the distance to the ball's centre. At mass 1 the impulse equals
    // the velocity gained: 100 * 0.8 = 80 m/s at 2 m and 100 * 0.4 = 40 m/s at 6 m. The third
    // ball, 12 m away, is neither pushed nor counted.
    const int pushed = world.ApplyExplosion(100.0f, {0, 0, 0}, 10.0f, ph::ForceMode::Impulse);
    EXPECT_EQ(pushed, 2);
    const Vec3 vNear = Body(near).Velocity(), vFar = Body(far).Velocity();
    EXPECT_NEAR(vNear.x, 100.0f * (1.0f - 2.0f / 10.0f), 1e-3f); // away from the centre
    EXPECT_NEAR(vFar.z, 100.0f * (1.0f - 6.0f / 10.0f), 1e-3f);
    EXPECT_NEAR(vNear.y, 0.0f, 1e-4f);
    ExpectNear(Body(outside).Velocity(), Vec3(0.0f));

    // The per-body form, as a fireball uses it, with the default force mode.
    EXPECT_FALSE(Body(outside).AddExplosionForce(1000.0f, {0, 0, 0}, 10.0f));
    // The result tells whether the blast reached the body: 2 m lies within the radius of 10, 12 m
    // does not.
    EXPECT_TRUE(Body(near).AddExplosionForce(1000.0f, {0, 0, 0}, 10.0f));
    Steps(1);
    EXPECT_GT(Body(near).Velocity().x, vNear.x);
    ExpectNear(Body(outside).Velocity(), Vec3(0.0f));
}

TEST_F(PhysicsTest, FastBodyDoesNotTunnelThroughAThinWall) {
    world.SetGravity(Vec3(0.0f));
    SceneObject& wall = h.engine.CreateObject("Wall");
    wall.SetPosition({5, 0, 0});
    wall.AddComponent<ph::BoxCollider>(Vec3(0.2f, 10, 10));
    SceneObject& fast = Ball("Fast", {0, 0, 0}, 0.25f);
    SceneObject& plain = Ball("Plain", {0, 0, 3}, 0.25f);
    // Only this ball changes the setting, so the other one relies on continuous collision being on
    // by default.
    Body(plain).SetContinuousCollision(false);
    Steps(1);
    Body(fast).SetVelocity({400, 0, 0}); // 8 m per step
    Body(plain).SetVelocity({400, 0, 0});
    // The wall fills x from 4.9 to 5.1, while the plain ball jumps from 0 to 8 in its first step
    // and never overlaps it at the end of a step. Both balls face the wall, which spans z from -5
    // to 5.
    Steps(5);
    EXPECT_LT(fast.Position().x, 5.0f);
    EXPECT_GT(plain.Position().x, 5.0f); // the same push without the sweep goes through
}

TEST_F(PhysicsTest, BadInputIsLoggedAndIgnored) {
    engine::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SceneObject& ball = Ball("Ball", {0, 5, 0});
    ph::RigidBody& body = Body(ball);
    Steps(1);
    body.SetMass(0.0f);
    body.SetMass(-2.0f);
    body.SetMass(nan);
    // An exact compare also catches a stored NaN, which equals nothing.
    EXPECT_EQ(body.Mass(), 1.0f);
    // Taken after one step of falling, so it isn't zero, and no step runs before the compare: any
    // difference would come from the rejected calls.
    const Vec3 v = body.Velocity();
    body.AddForce({nan, 0, 0}, ph::ForceMode::Impulse);
    body.SetVelocity({0, nan, 0});
    body.AddExplosionForce(nan, {0, 0, 0}, 5.0f);
    body.AddExplosionForce(10.0f, {0, 0, 0}, 0.0f);
    ExpectNear(body.Velocity(), v);
    auto& sphere = *ball.GetComponent<ph::SphereCollider>();
    sphere.SetRadius(-1.0f);
    EXPECT_EQ(sphere.Radius(), 0.5f);
    auto& mesh = h.engine.CreateObject("Mesh").AddComponent<ph::MeshCollider>();
    // Index 2 points past the two vertices. The next call has valid indices but a vertex that is
    // not finite.
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, nan}}, {0, 1, 2}));
    Steps(5); // an empty mesh collider takes part in nothing
    // A NaN that had reached the simulation would spread to the position within these steps.
    EXPECT_TRUE(std::isfinite(ball.Position().y));
    EXPECT_GE(log.Count("ignored"), 7);
    EXPECT_TRUE(log.Contains("no triangles"));
}

// A frozen-rotation ball on a 10° ramp: friction (0.5 x 0.5) holds it where the slope alone
// would not; a slip angle below the ramp's lean lets it slide down, one above it changes nothing.
TEST_F(PhysicsTest, SlipAngleLetsBodiesSlideOffSteeperGround) {
    const float lean = 10.0f * 3.14159265f / 180.0f;
    // About 3.53 m, half of it below zero and half above, so the ramp passes through the origin
    // under the ball.
    const float rise = std::tan(lean) * 20.0f; // over 20 m along +x
    struct Case {
        float slip;
        bool slides;
    };
    for (const Case c : {Case{-1.0f, false}, Case{5.0f, true}, Case{15.0f, false}}) {
        // A new harness for each case keeps the ramp and ball of one slip angle out of the next.
        test::Harness local;
        ph::PhysicsWorld::Of(local.engine);
        auto& ramp = local.engine.CreateObject("Ramp");
        auto& mesh = ramp.AddComponent<ph::MeshCollider>();
        // Without a ramp the distances below would mean nothing, so a failure ends the test here.
        // The index order makes both triangles face up, toward the ball.
        ASSERT_TRUE(
            mesh.SetMesh({{-10, -rise / 2, -5}, {10, rise / 2, -5}, {10, rise / 2, 5}, {-10, -rise / 2, 5}},
                         {0, 2, 1, 0, 3, 2}));
        mesh.SetSlipAngle(c.slip);
        auto& ball = local.engine.CreateObject("Ball");
        ball.SetPosition({0, 0.6f, 0});
        ball.AddComponent<ph::SphereCollider>(0.5f);
        auto& body = ball.AddComponent<ph::RigidBody>(1.0f);
        // A ball free to turn would roll down whatever the friction, so rotation is frozen to make
        // it slide or hold. Friction of 0.25 exceeds tan 10°, about 0.176, which is why it holds
        // by default.
        body.SetConstraints(ph::kFreezeRotation);
        local.Step(100);
        // In 2 s a slide without friction would cover about 3.3 m along x, well past the 1 m bound
        // and still on the 10 m half of the ramp. The sign is dropped, so distance is checked, not
        // direction.
        const float moved = std::fabs(ball.Position().x);
        if (c.slides)
            EXPECT_GT(moved, 1.0f) << "slip " << c.slip;
        else
            EXPECT_LT(moved, 0.1f) << "slip " << c.slip;
    }
}

} // namespace
} // namespace physics_test
