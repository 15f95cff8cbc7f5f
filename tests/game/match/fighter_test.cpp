// The player's fighter on a real arena: it runs straight ahead with the joystick released, turns
// to face the joystick within the physics tick, and never leaves a physics tick above its cap.
#include "match_fixture.h"

#include "engine/physics/rigid_body.h"
#include "game/match/player.h"
#include "game/scenes/singleplayer_scene.h"

#include <gtest/gtest.h>

namespace {

/// Runs right after the player's own physics tick (it is added later to the same object) and
/// remembers the highest speed over the cap seen there.
class CapProbe : public engine::Component {
public:
    engine::Ref<game::Player> player;
    float worstExcess = -1e9f;
    int ticks = 0;
    void OnPhysicsTick() override {
        game::Player* p = player.Get();
        auto* body = Object().GetComponent<engine::physics::RigidBody>();
        if (!p || !body || p->IsDead())
            return;
        worstExcess = std::max(worstExcess, engine::Length(body->Velocity()) - p->vMax);
        ++ticks;
    }
};

TEST(Fighter, PlayerRunsStraightWithTheJoystickReleasedAndTurnsAtOnce) {
    matchtest::GameFixture g;
    ASSERT_TRUE(g.booted);
    engine::SceneObject* obj = g.runner->StartMatch(0, false);
    ASSERT_NE(obj, nullptr);
    engine::ObjectRef player(obj);
    EXPECT_EQ(obj->Name(), "Player");
    auto* p = obj->GetComponent<game::Player>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(obj->GetComponent<game::HumanController>());

    // The test drives the axes itself: the on-screen joystick would publish its own every frame.
    if (auto* controller = g.h.engine.FindObjectOfType<game::SingleplayerScene>())
        if (controller->m_JoystickGO)
            g.h.engine.DestroyImmediate(*controller->m_JoystickGO.Get());
    // Alone on the island, so no bump turns it aside.
    g.runner->Frame();
    for (const engine::ObjectRef& bot : g.Bots()->enemies)
        if (bot)
            g.h.engine.Destroy(*bot.Get());
    // Released joystick: after the start delay it runs along its facing, up to the cap.
    engine::Input& input = g.h.engine.GetInput();
    input.SetAxis("Horizontal", 0.0f);
    input.SetAxis("Vertical", 0.0f);
    const engine::Vec3 facing = obj->Forward();
    g.RunSeconds(1.5);
    ASSERT_TRUE(player);
    auto* body = obj->GetComponent<engine::physics::RigidBody>();
    const engine::Vec3 v = body->Velocity();
    const engine::Vec3 flat{v.x, 0.0f, v.z};
    EXPECT_GT(engine::Length(flat), 1.5f); // under way at full drive
    EXPECT_GT(glm::dot(engine::Normalized(flat), facing), 0.99f);
    EXPECT_NEAR(glm::dot(obj->Forward(), facing), 1.0f, 1e-4f);

    // A push of the stick to the right: facing +x after the next physics tick.
    input.SetAxis("Horizontal", 1.0f);
    g.runner->Frame();
    g.runner->Frame();
    EXPECT_NEAR(obj->Forward().x, 1.0f, 1e-3f);
    input.SetAxis("Horizontal", -0.6f);
    input.SetAxis("Vertical", -0.8f);
    g.runner->Frame();
    g.runner->Frame();
    EXPECT_NEAR(obj->Forward().x, -0.6f, 1e-3f);
    EXPECT_NEAR(obj->Forward().z, -0.8f, 1e-3f);
}

TEST(Fighter, SpeedNeverExceedsTheCapAfterAPhysicsTickThroughAWholeMatch) {
    matchtest::GameFixture g(7);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* obj = g.runner->StartMatch(1, true);
    ASSERT_NE(obj, nullptr);
    auto& probe = obj->AddComponent<CapProbe>();
    probe.player = obj->GetComponent<game::Player>();
    engine::Ref<CapProbe> ref(probe);
    g.RunUntil([&] { return !ref || g.Referee()->winnerDetected; }, 60.0);
    if (ref) {
        EXPECT_GT(ref->ticks, 50);
        EXPECT_LE(ref->worstExcess, 1e-3f);
    }
}

} // namespace
