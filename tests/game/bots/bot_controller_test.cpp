// The bot's body: the speed cap after a physics tick, coasting without a path, a single death for
// repeated water contacts, a winner at rest, and its look: the normal style of a random character
// whose own collider stays out of the bot's body, so a bot past the island's edge falls; and its
// footing: a bot whose own motion would carry it over the edge drives back instead.
#include "../match/match_fixture.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "game/base/layers.h"
#include "game/bots/agent.h"
#include "game/bots/bot_controller.h"
#include "game/match/bump.h"
#include "game/match/stats.h"
#include "game/progression/characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using engine::Vec3;

/// A bot in the bare world (no gravity, no floor, no navigation mesh), set up and initialised.
game::BotController& MakeBot(matchtest::WorldFixture& w, const Vec3& at = {0.0f, 5.0f, 0.0f}) {
    engine::SceneObject& o = w.Spawn("Bot", at);
    w.h.Step(3);
    return *o.GetComponent<game::BotController>();
}

engine::physics::RigidBody& Body(game::BotController& bot) {
    return *bot.Object().GetComponent<engine::physics::RigidBody>();
}

TEST(BotBody, SpeedIsCappedAfterEachPhysicsTick) {
    struct Case {
        Vec3 velocity;
        float raise; // added to the cap, as a push does
        float speed; // expected after one tick
    };
    for (const Case& c : {Case{{20.0f, 0.0f, 0.0f}, 0.0f, 5.5f}, Case{{0.0f, 0.0f, -9.0f}, 2.0f, 7.5f},
                          Case{{3.0f, 0.0f, 4.0f}, 0.0f, 5.0f}, Case{{1.0f, 0.0f, 2.0f}, 0.0f, 2.2360680f}}) {
        matchtest::WorldFixture w;
        game::BotController& bot = MakeBot(w);
        ASSERT_TRUE(bot.IsInitialized());
        bot.IncreaseVMax(c.raise);
        Body(bot).SetVelocity(c.velocity);
        w.h.Step();
        const Vec3 v = Body(bot).Velocity();
        EXPECT_NEAR(engine::Length(v), c.speed, 1e-3f) << c.velocity.x << "," << c.velocity.z;
        EXPECT_GT(glm::dot(v, c.velocity), 0.0f) << "the direction is kept";
    }
}

TEST(BotBody, WithoutAPathNoForceIsAddedAndTheBotCoasts) {
    matchtest::WorldFixture w;
    game::BotController& bot = MakeBot(w);
    ASSERT_FALSE(bot.navigationAgent->HasPath());
    Body(bot).SetVelocity({2.0f, 0.0f, 1.0f});
    w.h.Step(50);
    EXPECT_EQ(bot.targetDestination, Vec3(0.0f));
    const Vec3 v = Body(bot).Velocity();
    EXPECT_NEAR(v.x, 2.0f, 1e-4f);
    EXPECT_NEAR(v.z, 1.0f, 1e-4f);
}

TEST(BotBody, ASecondWaterContactOfADeadBotDoesNothing) {
    matchtest::WorldFixture w;
    game::BotController& killer = MakeBot(w, {3.0f, 5.0f, 0.0f});
    game::BotController& victim = MakeBot(w, {-3.0f, 5.0f, 0.0f});
    killer.isWinner = true; // keeps the killer out of the match's count
    victim.Object().GetComponent<game::Bump>()->lastCollidedEnemy = &killer.Object();
    engine::SceneObject& water = w.h.engine.CreateObject("Water");
    water.SetLayer(game::kWaterLayer);
    engine::Contact contact;
    contact.otherObject = &water;

    victim.OnContactBegin(contact);
    ASSERT_TRUE(victim.IsDead());
    victim.OnContactBegin(contact);
    victim.OnDeathAreaEnter();
    auto* killerStats = killer.Object().GetComponent<game::Stats>();
    EXPECT_EQ(killerStats->kills, 1);
    EXPECT_FLOAT_EQ(killer.Object().GetComponent<game::Bump>()->Size(), 4.0f);
    for (engine::Collider* c : victim.Object().GetComponentsInChildren<engine::Collider>(true))
        EXPECT_FALSE(c->Enabled());
    w.h.Step(60); // removed a second after the death
    EXPECT_FALSE(w.h.engine.FindObjectOfType<game::BotController>() != &killer);
}

TEST(BotBody, AWinnerStaysAtRest) {
    matchtest::WorldFixture w;
    game::BotController& bot = MakeBot(w);
    Body(bot).SetVelocity({4.0f, 0.0f, 0.0f});
    bot.Victory();
    ASSERT_TRUE(bot.isWinner);
    // Even with somewhere to go, the winner's ticks add no force and turn nothing.
    bot.navigationAgent->SetStopped(true);
    bot.targetDestination = {1.0f, 0.0f, 0.0f};
    const engine::Quat facing = bot.Object().Rotation();
    w.h.Step(50);
    EXPECT_EQ(Body(bot).Velocity(), Vec3(0.0f));
    EXPECT_EQ(bot.f, 0.0f);
    EXPECT_EQ(bot.Object().Rotation(), facing);
}

std::vector<engine::SceneObject*> MatchBots(matchtest::GameFixture& g) {
    std::vector<engine::SceneObject*> out;
    for (const engine::ObjectRef& e : g.Bots()->enemies)
        out.push_back(e.Get());
    return out;
}

/// The bot's look: the child made from its skin template.
engine::SceneObject* Look(engine::SceneObject& bot) {
    const std::string& skin = bot.GetComponent<game::BotController>()->skinTemplate;
    for (size_t i = 0; i < bot.ChildCount(); ++i)
        if (bot.Child(i)->TemplateName() == skin)
            return bot.Child(i);
    return nullptr;
}

TEST(BotLook, IsTheNormalStyleOfARandomCharacterWithItsColliderOutOfTheBody) {
    std::set<size_t> drawn;
    for (int arena : {0, 2, 4}) {
        matchtest::GameFixture g(static_cast<uint64_t>(5 + arena));
        ASSERT_TRUE(g.booted);
        const auto& characters = game::Characters::Instance->characters;
        ASSERT_NE(g.runner->StartMatch(arena, false), nullptr);
        g.RunSeconds(0.1); // the bots choose their looks at their first tick
        for (engine::SceneObject* bot : MatchBots(g)) {
            const std::string& skin = bot->GetComponent<game::BotController>()->skinTemplate;
            const auto it = std::find_if(characters.begin(), characters.end(),
                                         [&](const auto& styles) { return styles.front() == skin; });
            ASSERT_NE(it, characters.end()) << skin << " is not a normal style";
            drawn.insert(static_cast<size_t>(it - characters.begin()));
            EXPECT_FALSE(bot->Child(0)->ActiveSelf()) << "the placeholder is hidden";
            engine::SceneObject* look = Look(*bot);
            ASSERT_NE(look, nullptr);
            EXPECT_TRUE(look->ActiveSelf());
            for (engine::Collider* c : look->GetComponentsInChildren<engine::Collider>(true))
                EXPECT_FALSE(c->Enabled()) << skin;
        }
    }
    EXPECT_GT(drawn.size(), 1u) << "twelve looks from one character";
}

// A bot that has slid just past the island's edge and keeps driving inward slips off into the sea,
// as the plain ball of the floor's own test does; its look's upright capsule, were it part of the
// body, would hold it on the edge.
TEST(BotLook, ABotJustPastTheEdgeDrivingInwardFallsIntoTheSea) {
    for (int arena = 0; arena < 6; ++arena) {
        SCOPED_TRACE(arena);
        matchtest::GameFixture g(6);
        ASSERT_TRUE(g.booted);
        engine::SceneObject* player = g.runner->StartMatch(arena, false);
        ASSERT_NE(player, nullptr);
        g.RunSeconds(0.5);
        player->GetComponent<game::Character>()->isWinner = true; // stands still, out of the way
        engine::SceneObject* island = g.h.engine.FindObject("Island");
        ASSERT_NE(island, nullptr);
        const std::vector<Vec3>& v = island->GetComponent<engine::physics::MeshCollider>()->Vertices();
        const Vec3 rim = v[1] - v[0];
        const Vec3 across(rim.x, 0.0f, rim.z);
        const float r = engine::Length(across);

        engine::SceneObject* bot = MatchBots(g).front();
        auto* body = bot->GetComponent<game::BotController>();
        // Its brain is off and its agent stopped: the body drives straight back toward the middle.
        bot->GetComponent<game::Agent>()->SetEnabled(false);
        body->navigationAgent->SetStopped(true);
        body->targetDestination = -across;
        bot->SetPosition(island->Position() + v[0] + across * ((r + 0.2f) / r) + Vec3(0.0f, rim.y, 0.0f));
        bot->GetComponent<engine::physics::RigidBody>()->SetVelocity(Vec3(0.0f));
        EXPECT_TRUE(g.RunUntil([&] { return body->IsDead(); }, 3.0))
            << "still at height " << bot->Position().y - island->Position().y;
    }
}

} // namespace

namespace {

TEST(BotFooting, ABotAboutToRollPastTheMeshDrivesBackAndOneWellInsideKeepsItsPath) {
    matchtest::WorldFixture w;
    // A 10 x 10 m ground around the origin.
    auto& ground = w.h.engine.CreateObject("Ground").AddComponent<engine::nav::NavMeshSurface>();
    ASSERT_TRUE(ground.SetGeometry({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(ground.BuildNavMesh());
    const Vec3 east{7.0f, 0.0f, 0.0f};
    struct Case {
        const char* what;
        Vec3 position, velocity, drive;
        bool kept;     // the path's drive stays
        float towardX; // else the sign of the drive back along x
    };
    for (const Case& c : {
             Case{"still in the middle", {0, 0, 0}, {0, 0, 0}, east, true, 0},
             Case{"running east in the middle", {0, 0, 0}, {5, 0, 0}, east, true, 0},
             Case{"running east at the east edge", {3.5f, 0, 0}, {5, 0, 0}, east, false, -1},
             Case{"running west at the east edge", {3.5f, 0, 0}, {-5, 0, 0}, east, true, 0},
             Case{"racing west at the west edge", {-3.0f, 0, 1}, {-6, 0, 0}, -east, false, +1},
         }) {
        SCOPED_TRACE(c.what);
        const Vec3 drive = game::BotController::KeepFooting(c.drive, c.position, c.velocity, &ground);
        EXPECT_NEAR(engine::Length(drive), engine::Length(c.drive), 1e-4f) << "as strong as the path's";
        if (c.kept) {
            EXPECT_EQ(drive, c.drive);
        } else {
            EXPECT_GT(drive.x * c.towardX, 0.0f) << "back toward the ground";
            EXPECT_EQ(drive.y, 0.0f);
        }
    }
    // Without a ground the path's drive is all there is.
    EXPECT_EQ(game::BotController::KeepFooting(east, {3.5f, 0, 0}, {5, 0, 0}, nullptr), east);
}

} // namespace
