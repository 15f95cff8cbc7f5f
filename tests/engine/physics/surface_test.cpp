// Contact surface settings of bodies: sliding friction against a floor and bounciness between
// two bodies, both combined as the product of the two sides.
#include "physics_fixture.h"

#include "engine/core/log.h"

#include <algorithm>
#include <limits>

namespace physics_test {

TEST_F(PhysicsTest, FrictionSetsHowFastASlidingBodySlowsOnTheFloor) {
    Floor(0.0f);
    struct Case {
        const char* name;
        float friction;
        Vec3 at;
    };
    const Case cases[] = {
        {"Frictionless", 0.0f, {-6, 0.5f, 0}}, {"Low", 0.24f, {0, 0.5f, 0}}, {"Default", 0.5f, {6, 0.5f, 0}}};
    std::vector<ph::RigidBody*> bodies;
    for (const Case& c : cases) {
        SceneObject& ball = Ball(c.name, c.at, 0.5f, 10.0f);
        ph::RigidBody& body = Body(ball);
        body.SetConstraints(ph::kFreezeRotation);
        if (c.friction != 0.5f)
            body.SetFriction(c.friction);
        EXPECT_FLOAT_EQ(body.Friction(), c.friction);
        bodies.push_back(&body);
    }
    Steps(25); // settle on the floor
    for (ph::RigidBody* b : bodies)
        b->SetVelocity({0, 0, 4});
    Steps(25); // 0.5 s of sliding
    const float g = 9.81f;
    // The floor's side is 0.5: deceleration = friction x 0.5 x g.
    for (size_t i = 0; i < bodies.size(); ++i) {
        const float expected = std::max(0.0f, 4.0f - cases[i].friction * 0.5f * g * 0.5f);
        EXPECT_NEAR(bodies[i]->Velocity().z, expected, 0.25f) << cases[i].name;
    }
}

TEST_F(PhysicsTest, BouncinessOfBothSidesSetsHowTwoBodiesPartAfterAHeadOnMeeting) {
    world.SetGravity(Vec3(0.0f));
    struct Case {
        float a, b;
        float expectedPartingSpeed; // each body's speed away from the other
    };
    const Case cases[] = {{1.0f, 1.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    const char* names[][2] = {{"L0", "R0"}, {"L1", "R1"}, {"L2", "R2"}};
    float x = -40.0f;
    int index = 0;
    std::vector<std::pair<ph::RigidBody*, ph::RigidBody*>> pairs;
    for (const Case& c : cases) {
        ph::RigidBody& left = Body(Ball(names[index][0], {x - 1.0f, 5, 0}, 0.5f, 10.0f));
        ph::RigidBody& right = Body(Ball(names[index][1], {x + 1.0f, 5, 0}, 0.5f, 10.0f));
        left.SetBounciness(c.a);
        right.SetBounciness(c.b);
        pairs.push_back({&left, &right});
        x += 20.0f;
        ++index;
    }
    Steps(1);
    for (auto& [l, r] : pairs) {
        l->SetVelocity({3, 0, 0});
        r->SetVelocity({-3, 0, 0});
    }
    Steps(50); // they meet after about 0.33 s and then part (or not) for the rest of the second
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_NEAR(-pairs[i].first->Velocity().x, cases[i].expectedPartingSpeed, 0.3f) << i;
        EXPECT_NEAR(pairs[i].second->Velocity().x, cases[i].expectedPartingSpeed, 0.3f) << i;
    }
}

TEST_F(PhysicsTest, SurfaceSettingsOutOfRangeAreRefusedAndKeepTheirValue) {
    ph::RigidBody& body = Body(Ball("Ball", {0, 5, 0}));
    engine::LogCapture log;
    body.SetFriction(-1.0f);
    body.SetBounciness(1.5f);
    body.SetBounciness(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(body.Friction(), 0.5f);
    EXPECT_FLOAT_EQ(body.Bounciness(), 0.0f);
}

} // namespace physics_test
