// The match floor of every arena: a ball dropped anywhere inside the island's outline, middle,
// seams and rim alike, comes to rest on the surface; one just past the outline falls.
#include "content/arenas.h"
#include "content/register.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/tools/headless_runner.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace physics = engine::physics;

TEST(IslandFloor, HoldsBallsInsideTheOutlineAndDropsThemJustOutside) {
    for (const content::ArenaInfo& arena : content::kArenas) {
        SCOPED_TRACE(std::string(arena.scene));
        test::Harness h(3);
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        ASSERT_NE(h.engine.Scenes().LoadNow(arena.scene), nullptr);
        h.Step();
        engine::SceneObject* island = h.engine.FindObject("Island");
        ASSERT_NE(island, nullptr);
        auto* fan = island->GetComponent<physics::MeshCollider>();
        ASSERT_NE(fan, nullptr);
        EXPECT_FALSE(fan->Enabled()) << "the fan collider is replaced by the floor";

        // Outline points of the fan (its first vertex is the centre), at several radii.
        struct Probe {
            engine::ObjectRef ball;
            bool inside;
        };
        std::vector<Probe> probes;
        const std::vector<engine::Vec3>& v = fan->Vertices();
        auto drop = [&](const engine::Vec3& at, bool inside) {
            engine::SceneObject& ball = h.engine.CreateObject("Probe");
            ball.SetPosition(island->Position() + engine::Vec3(at.x, 0.35f, at.z));
            ball.AddComponent<physics::RigidBody>(1.0f);
            ball.AddComponent<physics::SphereCollider>(0.3f);
            probes.push_back({engine::ObjectRef(ball), inside});
        };
        drop(engine::Vec3(0.0f), true);
        for (size_t i = 1; i < v.size(); i += 5) {
            for (float k : {0.3f, 0.5f, 0.62f, 0.8f, 0.97f, 1.08f})
                drop(v[i] * k, k < 1.0f);
        }
        h.Step(60);
        for (const Probe& p : probes) {
            ASSERT_TRUE(p.ball);
            const float y = p.ball->Position().y - island->Position().y;
            if (p.inside)
                EXPECT_NEAR(y, 0.3f, 0.05f) << "at " << p.ball->Position().x << ", " << p.ball->Position().z;
            else
                EXPECT_LT(y, -0.5f) << "at " << p.ball->Position().x << ", " << p.ball->Position().z;
        }
    }
}

// A fighter-sized ball that has slid just past the rim and keeps pushing inward with a bot's full
// drive must slip off into the sea, not hang on the floor's edge. Checked on every arena, past the
// first outline point: a corner of the rim on the polygonal islands.
TEST(IslandFloor, AFighterJustPastTheRimSlipsOffInsteadOfHanging) {
    for (const char* scene : {"Level0", "Level1", "Level2", "Level3", "Level4", "Level5"}) {
        SCOPED_TRACE(scene);
        test::Harness h(3);
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        ASSERT_NE(h.engine.Scenes().LoadNow(scene), nullptr);
        h.Step();
        engine::SceneObject* island = h.engine.FindObject("Island");
        ASSERT_NE(island, nullptr);
        const std::vector<engine::Vec3>& v = island->GetComponent<physics::MeshCollider>()->Vertices();
        const engine::Vec3 rim = v[1] - v[0];
        const engine::Vec3 inward = engine::Normalized(engine::Vec3(-rim.x, 0.0f, -rim.z));
        // Centre 0.2 m past the rim and just high enough to rest on the floor's edge.
        const float r = engine::Length(engine::Vec3(rim.x, 0.0f, rim.z));
        engine::SceneObject& ball = h.engine.CreateObject("Slid");
        const engine::Vec3 across(rim.x, 0.0f, rim.z);
        ball.SetPosition(island->Position() + v[0] + across * ((r + 0.2f) / r) +
                         engine::Vec3(0.0f, rim.y + 0.63f, 0.0f));
        auto& body = ball.AddComponent<physics::RigidBody>(10.0f);
        ball.AddComponent<physics::SphereCollider>(0.65f);
        for (int i = 0; i < 150; ++i) { // 3 s of pushing inward at 24.5 N
            body.AddForce(inward * 24.5f);
            h.Step();
        }
        const engine::Vec3 rel = ball.Position() - island->Position() - v[0];
        EXPECT_LT(rel.y, rim.y - 1.0f)
            << "still at radius " << engine::Length(engine::Vec3(rel.x, 0.0f, rel.z)) << ", rim at " << r;
    }
}

} // namespace
