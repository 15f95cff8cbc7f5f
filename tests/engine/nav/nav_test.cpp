// Navigation: baking from colliders and from given triangles, routing around a hole, desired
// velocity along the path, unreachable and off-mesh destinations, an agent driven by its body
// (position updating off) and an agent that walks itself.
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::SceneObject;
using engine::Vec3;
namespace nav = engine::nav;
namespace ph = engine::physics;

class NavTest : public ::testing::Test {
protected:
    test::Harness h;

    /// A static box with its top at y = 0 covering x0..x1, z0..z1.
    SceneObject& Slab(float x0, float x1, float z0, float z1, const std::string& name = "Slab") {
        SceneObject& o = h.engine.CreateObject(name);
        o.SetPosition({(x0 + x1) / 2, -0.5f, (z0 + z1) / 2});
        o.AddComponent<ph::BoxCollider>(Vec3(x1 - x0, 1.0f, z1 - z0));
        return o;
    }
    /// A 20 x 20 m floor with a 6 x 6 m hole in the middle, made of four slabs.
    void FloorWithHole() {
        Slab(-10, 10, -10, -3);
        Slab(-10, 10, 3, 10);
        Slab(-10, -3, -3, 3);
        Slab(3, 10, -3, 3);
    }
    nav::NavMeshSurface& Bake() {
        SceneObject& o = h.engine.CreateObject("Navigation");
        auto& surface = o.AddComponent<nav::NavMeshSurface>();
        EXPECT_TRUE(surface.BuildNavMesh());
        return surface;
    }
    nav::NavAgent& Agent(const Vec3& at, bool updatePosition) {
        SceneObject& o = h.engine.CreateObject("Agent");
        o.SetPosition(at);
        auto& agent = o.AddComponent<nav::NavAgent>();
        agent.SetUpdatePosition(updatePosition);
        return agent;
    }
    static bool InHole(const Vec3& p, float margin = 0.0f) {
        return std::fabs(p.x) < 3.0f + margin && std::fabs(p.z) < 3.0f + margin;
    }
    /// True when the straight segment a-b passes over the hole (sampled).
    static bool CrossesHole(const Vec3& a, const Vec3& b) {
        for (int i = 0; i <= 100; ++i)
            if (InHole(a + (b - a) * (float(i) / 100.0f)))
                return true;
        return false;
    }
};

TEST_F(NavTest, MeshBakedFromAFloorWithAHoleRoutesAroundIt) {
    FloorWithHole();
    nav::NavMeshSurface& surface = Bake();
    EXPECT_GT(surface.LastBake().polygons, 0);
    EXPECT_EQ(surface.LastBake().triangles, 4u * 12u);

    Vec3 onMesh;
    EXPECT_TRUE(surface.SamplePosition({-8, 1, 0}, onMesh));
    EXPECT_NEAR(onMesh.y, 0.0f, 0.3f);
    EXPECT_FALSE(surface.SamplePosition({0, 0, 0}, onMesh) && InHole(onMesh));

    std::vector<Vec3> corners;
    ASSERT_EQ(surface.FindPath({-8, 0, 0}, {8, 0, 0}, corners), nav::PathStatus::Complete);
    ASSERT_GE(corners.size(), 3u); // start, at least one corner past the hole, end
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        EXPECT_FALSE(CrossesHole(corners[i - 1], corners[i]));
        length += engine::Length(corners[i] - corners[i - 1]);
    }
    EXPECT_GT(length, 16.5f); // longer than the straight 16 m across the hole
    EXPECT_NEAR(corners.back().x, 8.0f, 0.05f);
}

TEST_F(NavTest, DesiredVelocityPointsAlongThePathAtTheAgentsSpeed) {
    FloorWithHole();
    Bake();
    nav::NavAgent& agent = Agent({-8, 0, 0}, false);
    agent.SetSpeed(4.0f);
    EXPECT_EQ(agent.DesiredVelocity(), Vec3(0.0f)); // no path yet
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), nav::PathStatus::Complete);
    EXPECT_NEAR(agent.Destination().x, 8.0f, 0.05f);

    const std::vector<Vec3> corners = agent.Corners();
    ASSERT_GE(corners.size(), 2u);
    const Vec3 v = agent.DesiredVelocity();
    EXPECT_NEAR(engine::Length(v), 4.0f, 1e-3f);
    const Vec3 towardCorner = engine::Normalized(corners.front() - Vec3(-8, 0, 0));
    EXPECT_GT(glm::dot(engine::Normalized(v), towardCorner), 0.999f);
    EXPECT_GT(std::fabs(v.z), 0.3f); // it steers aside, not straight over the hole
    EXPECT_GT(agent.RemainingDistance(), 16.5f);

    agent.SetStopped(true);
    EXPECT_EQ(agent.DesiredVelocity(), Vec3(0.0f));
    EXPECT_TRUE(agent.HasPath()); // stopping keeps the path
    agent.SetStopped(false);
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.DesiredVelocity(), Vec3(0.0f));
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
}

TEST_F(NavTest, BodyDrivenAgentFollowsItsPathToTheEnd) {
    // As a bot does: the agent only plans; its "body" moves along the desired velocity and the
    // agent is told the new position every frame.
    FloorWithHole();
    Bake();
    nav::NavAgent& agent = Agent({-8, 0, -1}, false);
    ASSERT_TRUE(agent.SetDestination({8, 0, 1}));
    Vec3 body{-8, 0, -1};
    float previousRemaining = agent.RemainingDistance();
    bool arrived = false;
    for (int frame = 0; frame < 600 && !arrived; ++frame) {
        const Vec3 v = agent.DesiredVelocity();
        if (v == Vec3(0.0f)) {
            arrived = true;
            break;
        }
        body += Vec3(v.x, 0.0f, v.z) * 0.02f;
        EXPECT_FALSE(InHole(body, -0.2f)) << "frame " << frame;
        agent.SetNextPosition(body);
        const float remaining = agent.RemainingDistance();
        EXPECT_LE(remaining, previousRemaining + 1e-3f);
        previousRemaining = remaining;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(engine::Length(body - agent.Destination()), 0.2f);
}

TEST_F(NavTest, SelfMovingAgentWalksItsObjectAroundTheHole) {
    FloorWithHole();
    Bake();
    nav::NavAgent& agent = Agent({-8, 0, 0}, true);
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    SceneObject& o = agent.Object();
    for (int frame = 0; frame < 400; ++frame) {
        h.Step(1, 1.0f / 60.0f);
        EXPECT_FALSE(InHole(o.Position(), -0.2f));
    }
    EXPECT_LT(engine::Length(o.Position() - Vec3(8, 0, 0)), 0.3f);
    EXPECT_LE(engine::Length(agent.Velocity()), agent.Speed() + 1e-3f);
}

TEST_F(NavTest, UnreachableDestinationGivesAPartialPathAndOffMeshFails) {
    Slab(-10, -2, -5, 5, "West");
    Slab(2, 10, -5, 5, "East"); // a 4 m gap: two separate islands
    Bake();
    nav::NavAgent& agent = Agent({-8, 0, 0}, false);
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    EXPECT_EQ(agent.PathStatus(), nav::PathStatus::Partial);
    EXPECT_LT(agent.Destination().x, -2.0f); // ends at the near edge
    EXPECT_GT(agent.Destination().x, -3.5f);
    EXPECT_GT(agent.DesiredVelocity().x, 0.0f);
    EXPECT_LT(agent.RemainingDistance(), 7.0f);

    EXPECT_FALSE(agent.SetDestination({100, 0, 100})); // nothing of the mesh near it
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.DesiredVelocity(), Vec3(0.0f));

    engine::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(agent.SetDestination({nan, 0, 0}));
    EXPECT_TRUE(log.Contains("non-finite destination"));

    nav::NavAgent& stranded = Agent({0, 0, 50}, false); // not on any mesh
    EXPECT_FALSE(stranded.SetDestination({-8, 0, 0}));
    stranded.SetEnabled(false);
    EXPECT_FALSE(stranded.SetDestination({-8, 0, 0}));
}

TEST_F(NavTest, BakesGivenTrianglesOrOnlyTheChosenLayers) {
    SceneObject& ui = Slab(-5, 5, -5, 5, "OnUiLayer");
    ui.SetLayer(engine::Layers::kUI);
    SceneObject& o = h.engine.CreateObject("Navigation");
    auto& surface = o.AddComponent<nav::NavMeshSurface>();
    surface.SetLayerMask(engine::Layers::Bit(engine::Layers::kDefault));
    engine::LogCapture log;
    EXPECT_FALSE(surface.BuildNavMesh()); // the only floor is on a layer not baked
    EXPECT_TRUE(log.Contains("not built"));

    // A 10 x 10 m quad given directly, in the surface object's space (moved 20 m east).
    o.SetPosition({20, 0, 0});
    ASSERT_TRUE(surface.SetGeometry({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(surface.BuildNavMesh());
    Vec3 onMesh;
    EXPECT_TRUE(surface.SamplePosition({22, 0, 0}, onMesh));
    EXPECT_FALSE(surface.SamplePosition({0, 0, 0}, onMesh));
    EXPECT_FALSE(surface.SetGeometry({{0, 0, 0}}, {0, 1, 2}));

    // A path planned before a re-bake is planned again on the new mesh.
    nav::NavAgent& agent = Agent({17, 0, 0}, false);
    ASSERT_TRUE(agent.SetDestination({23, 0, 0}));
    const uint32_t serial = surface.BuildSerial();
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_NE(surface.BuildSerial(), serial);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_GT(agent.DesiredVelocity().x, 0.0f);
}

TEST_F(NavTest, SettingsOutOfRangeAreLoggedAndIgnored) {
    SceneObject& o = h.engine.CreateObject("Navigation");
    auto& surface = o.AddComponent<nav::NavMeshSurface>();
    engine::LogCapture log;
    nav::NavMeshSettings bad;
    bad.agentRadius = -1.0f;
    surface.SetSettings(bad);
    bad = {};
    bad.maxSlope = std::numeric_limits<float>::quiet_NaN();
    surface.SetSettings(bad);
    EXPECT_EQ(surface.Settings().agentRadius, 0.5f);
    EXPECT_EQ(log.Count("ignored"), 2);
    nav::NavAgent& agent = Agent({0, 0, 0}, false);
    agent.SetSpeed(-3.0f);
    EXPECT_EQ(agent.Speed(), 3.5f);
}

} // namespace
