// The bot spawner: bots on the first waypoints at height 0, the closest-enemy query with its
// ties, and the pruning at the end of a frame with a recount.
#include "../match/match_fixture.h"

#include "game/bots/bot_controller.h"
#include "game/bots/bots_manager.h"

#include <gtest/gtest.h>

namespace {

// The order of the points matters, since Initialize places bot i on waypoint i. Heights are stored
// unchanged, so flattening them is left to the spawner.
void AddWaypoints(matchtest::WorldFixture& w, const std::vector<engine::Vec3>& points) {
    for (const auto& p : points) {
        engine::SceneObject& o = w.h.engine.CreateObject("Waypoint");
        o.SetPosition(p);
        w.bots->waypoints.emplace_back(o);
    }
}

TEST(Spawner, BotsStandOnTheFirstWaypointsAtHeightZero) {
    matchtest::WorldFixture w;
    // Three of the first four points lie off height 0, so a bot that kept its waypoint's height
    // would show up. The fifth point stays unused by four bots.
    AddWaypoints(w, {{1, 3, 2}, {-4, 0, 5}, {6, -2, -1}, {0, 1, -7}, {9, 9, 9}});
    w.bots->Initialize(4);
    ASSERT_EQ(w.bots->EnemiesCount(), 4);
    const engine::Vec3 expected[] = {{1, 0, 2}, {-4, 0, 5}, {6, 0, -1}, {0, 0, -7}};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 p = w.bots->enemies[static_cast<size_t>(i)]->Position();
        EXPECT_FLOAT_EQ(p.x, expected[i].x);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(p.z, expected[i].z);
        EXPECT_TRUE(w.bots->enemies[static_cast<size_t>(i)]->GetComponent<game::BotController>());
    }
    // A count of zero or less adds no bot and leaves the four existing ones registered.
    w.bots->Initialize(0);
    w.bots->Initialize(-2);
    EXPECT_EQ(w.bots->EnemiesCount(), 4);
}

TEST(Spawner, ClosestEnemySkipsItselfAndTheDeadAndGivesTiesToTheFirst) {
    matchtest::WorldFixture w;
    auto& e = w.h.engine;
    engine::SceneObject& me = e.CreateObject("me");
    engine::SceneObject& a = e.CreateObject("a");
    engine::SceneObject& b = e.CreateObject("b");
    engine::SceneObject& c = e.CreateObject("c");
    me.SetPosition({0, 0, 0});
    a.SetPosition({3, 0, 0});
    b.SetPosition({0, 0, -3}); // as far as a: a came first
    c.SetPosition({0, 4, 0});
    EXPECT_EQ(w.bots->GetMyClosestEnemy(me), nullptr);
    for (auto* o : {&me, &a, &b, &c})
        w.bots->AddBot(*o);
    // Distances from me are 3 for a, 3 for b and 4 for c, so the tie goes to a, which was added
    // before b.
    EXPECT_EQ(w.bots->GetMyClosestEnemy(me), &a);
    // No pruning runs here, so the query itself has to pass over the destroyed entry.
    e.DestroyImmediate(a);
    EXPECT_EQ(w.bots->GetMyClosestEnemy(me), &b);
    c.SetPosition({0, 2.9f, 0}); // distance in three dimensions
    EXPECT_EQ(w.bots->GetMyClosestEnemy(me), &c);
    engine::SceneObject& alone = e.CreateObject("alone");
    matchtest::WorldFixture other;
    // A second world supplies a registry whose sole entry is the asker, which must not be returned
    // as its own enemy.
    other.bots->AddBot(alone);
    EXPECT_EQ(other.bots->GetMyClosestEnemy(alone), nullptr);
}

TEST(Spawner, OnePruningAtTheEndOfTheFrameRemovesEveryDestroyedBot) {
    matchtest::WorldFixture w;
    AddWaypoints(w, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    w.bots->Initialize(5);
    w.h.Step(2);
    // Three neighbours in the list go at once, so a removal loop that skipped the entry after an
    // erased one would leave a bot behind. Bots 0 and 4 remain.
    for (size_t i = 1; i <= 3; ++i)
        w.h.engine.Destroy(*w.bots->enemies[i].Get());
    w.h.Step(1); // gone at the end of this frame, still listed
    EXPECT_EQ(w.bots->EnemiesCount(), 5);
    // The call only requests the pruning: the count stays at 5 until the next frame has run.
    w.bots->UpdateEnemyList();
    EXPECT_EQ(w.bots->EnemiesCount(), 5); // not before the end of the frame
    w.h.Step(1);
    EXPECT_EQ(w.bots->EnemiesCount(), 2);
    EXPECT_FALSE(w.referee->winnerDetected);
}

TEST(Spawner, ADyingBotStillCountsUntilALaterPruning) {
    matchtest::WorldFixture w;
    AddWaypoints(w, {{3, 0, 0}, {-3, 0, 0}, {0, 0, 3}});
    w.bots->Initialize(3);
    w.h.Step(2);
    // This pointer is good only while the bot exists, so it is not used after the 60 steps below.
    auto* bot = w.bots->enemies[0]->GetComponent<game::BotController>();
    bot->OnDeathAreaEnter();
    w.h.Step(2);
    EXPECT_TRUE(bot->IsDead());
    EXPECT_EQ(w.bots->EnemiesCount(), 3);
    // At 0.02 s a step this is 1.2 s, enough to pass the one-second delay before the dead bot is
    // removed.
    w.h.Step(60); // destroyed after a second
    w.bots->UpdateEnemyList();
    w.h.Step(1);
    EXPECT_EQ(w.bots->EnemiesCount(), 2);
}

} // namespace
