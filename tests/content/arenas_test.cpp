// The arena scenes and their previews: every "Level<id>" builds the objects the match and the
// camera need, the waypoints stand on the island, the island's collider covers its outline, and
// each preview has its mesh on the first child and a second child to hide.
#include "arenas/island.h"
#include "content/arenas.h"
#include "content/register.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/water.h"

#include "support/harness.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Loads each arena scene and instantiates each preview through a real engine, then checks the
// objects and shapes that come out. The content must be registered before a scene or template can
// be found by name, which SetUp does; googletest builds a new fixture per test, so no scene
// carries over from one test to the next. Pointers used further on are mostly guarded by ASSERT,
// which ends the test, while plain facts use EXPECT so that one run reports several failures.
struct ArenaFixture : ::testing::Test {
    test::Harness h;
    void SetUp() override { content::RegisterAll(h.engine); }
};

TEST_F(ArenaFixture, EveryArenaSceneHasIslandWaterLightCameraRigAndWaypoints) {
    for (const content::ArenaInfo& arena : content::kArenas) {
        SCOPED_TRACE(std::string(arena.scene));
        ASSERT_NE(h.engine.Scenes().LoadNow(arena.scene), nullptr);
        // Runs one step so that the checks see the scene after an engine update, not just after
        // loading.
        h.Step();
        EXPECT_NE(h.engine.FindObject("Scene"), nullptr);

        engine::SceneObject* island = h.engine.FindObject("Island");
        ASSERT_NE(island, nullptr);
        EXPECT_EQ(island->Layer(), engine::Layers::kDefault);
        EXPECT_NE(island->GetComponent<engine::render::MeshRenderer>(), nullptr);
        auto* ground = island->GetComponent<engine::physics::MeshCollider>();
        ASSERT_NE(ground, nullptr);
        EXPECT_GT(ground->TriangleCount(), 32u);

        engine::SceneObject* water = h.engine.FindObject("Water");
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(water->Layer(), h.engine.GetLayers().NameToLayer("Water"));
        EXPECT_NE(water->GetComponent<engine::render::WaterPlane>(), nullptr);
        EXPECT_NE(water->GetComponent<engine::Collider>(), nullptr);
        // The island's top lies at height 0, so a water depth of 2 puts the plane at y = -2.
        EXPECT_NEAR(water->Position().y, -arena.waterDepth, 1e-4f);

        EXPECT_NE(h.engine.FindObjectOfType<engine::render::DirectionalLight>(), nullptr);
        engine::render::Camera* camera = engine::render::Camera::Main(h.engine);
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->Object().Parent(), nullptr); // the rig
        EXPECT_EQ(camera->Object().Parent()->Name(), "CameraRig");
        // The idle framing shows the island's centre.
        engine::Vec3 centre = camera->WorldToScreen(engine::Vec3(0.0f));
        // A positive depth means the point is in front of the camera; without this the screen
        // position below would say little.
        EXPECT_GT(centre.z, 0.0f);
        // On a screen 720 high the centre must fall between 216 and 576.
        EXPECT_GT(centre.y, 720.0f * 0.3f);
        EXPECT_LT(centre.y, 720.0f * 0.8f);

        engine::SceneObject* waypoints = h.engine.FindObject("Waypoints");
        ASSERT_NE(waypoints, nullptr);
        ASSERT_GE(waypoints->ChildCount(), 4u);
        for (size_t i = 0; i < waypoints->ChildCount(); ++i) {
            engine::SceneObject* w = waypoints->Child(i);
            // Names must follow child order without gaps, starting at Waypoint0.
            EXPECT_EQ(w->Name(), "Waypoint" + std::to_string(i));
            engine::Vec3 p = w->Position();
            float r = std::sqrt(p.x * p.x + p.z * p.z);
            // The outline radius varies with direction, so the edge is taken at the waypoint's own
            // angle. Where it is 10, the waypoint must lie between 1.5 and 7.5 from the centre.
            float edge = content::arenas::OutlineRadius(arena, std::atan2(p.z, p.x));
            EXPECT_LT(r, edge * 0.75f) << "waypoint too close to the edge";
            EXPECT_GT(r, 1.5f) << "waypoint on the player's spawn";
        }
    }
}

TEST_F(ArenaFixture, IslandColliderFollowsTheOutline) {
    for (const content::ArenaInfo& arena : content::kArenas) {
        h.engine.Scenes().LoadNow(arena.scene);
        auto* ground = h.engine.FindObject("Island")->GetComponent<engine::physics::MeshCollider>();
        for (const engine::Vec3& v : ground->Vertices()) {
            float r = std::sqrt(v.x * v.x + v.z * v.z);
            // A vertex at the centre is not on the outline and has no meaningful angle, so it is
            // skipped; all others must lie on the rim.
            if (r < 1e-3f)
                continue;
            EXPECT_NEAR(r, content::arenas::OutlineRadius(arena, std::atan2(v.z, v.x)), 1e-3f);
            EXPECT_FLOAT_EQ(v.y, 0.0f);
        }
    }
}

TEST_F(ArenaFixture, PreviewsHaveTheirMeshFirstAndAStandSecond) {
    // An otherwise empty scene gives the previews somewhere to be instantiated.
    h.LoadScene("Menu", [](engine::Engine&, engine::Scene&) {});
    for (const content::ArenaInfo& arena : content::kArenas) {
        SCOPED_TRACE(std::string(arena.preview));
        engine::SceneObject* preview = h.engine.Instantiate(arena.preview);
        ASSERT_NE(preview, nullptr);
        ASSERT_GE(preview->ChildCount(), 2u);
        auto* renderer = preview->Child(0)->GetComponent<engine::render::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->GetMaterial().HasProperty("_Color"));
        // Authored Z-up: pitched by -90 degrees the island's top faces up.
        const auto& b = renderer->GetMesh()->LocalBounds();
        EXPECT_GT(b.max.z - b.min.z, 0.0f);
        // The factors 10 and 0.1 cancel out, so this asks for a mesh wider along x than it is
        // thick along z: 20 by 3 passes, 3 by 20 does not.
        EXPECT_GT(b.max.x - b.min.x, 10.0f * (b.max.z - b.min.z) * 0.1f);
        preview->Child(1)->SetActive(false);
    }
}

} // namespace
