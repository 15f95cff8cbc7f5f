// The referee on a real arena: the player as last one standing (victory screen, reward paid once,
// camera toward the player, effects), the player's own fall (game over; a later bot victory shows
// no victory screen and pays nothing), nobody left alive (back to the menu, loaded once), and the
// victory key, which works only with the debug keys on.
#include "match_fixture.h"

#include "engine/core/log.h"
#include "engine/core/system.h"
#include "game/match/character.h"
#include "game/match/debug_keys.h"
#include "game/match/follow_target.h"
#include "game/match/match_services.h"
#include "game/match/player.h"
#include "game/match/stats.h"

#include <gtest/gtest.h>

namespace {

// Lists the bots that still exist, in the spawner's order, skipping references whose object is
// gone. The pointers are a raw snapshot and don't notice a later removal, so take the list shortly
// before use and don't touch a drowned bot long after its fall.
std::vector<engine::SceneObject*> Bots(matchtest::GameFixture& g) {
    std::vector<engine::SceneObject*> out;
    for (const engine::ObjectRef& e : g.Bots()->enemies)
        if (e)
            out.push_back(e.Get());
    return out;
}

TEST(Referee, LastPlayerStandingWinsAndIsPaidOnce) {
    matchtest::GameFixture g(3);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* player = g.runner->StartMatch(2, false);
    ASSERT_NE(player, nullptr);
    g.RunSeconds(0.5);
    auto bots = Bots(g);
    ASSERT_EQ(bots.size(), 4u);
    auto* inventory = game::Inventory::Instance.Get();
    ASSERT_NE(inventory, nullptr);
    // The checks below compare against these balances, so they hold whatever the inventory
    // contained at the start.
    const int coins = inventory->Coins(), xp = inventory->XP();

    // Keep the player in the middle; drop the bots in the water one by one.
    for (engine::SceneObject* bot : bots) {
        // The 0.3 s after each fall lets that death be counted before the next one. The player
        // runs ahead by itself when nobody steers, so it is put back each round or it could leave
        // the island and lose the match.
        g.Drown(*bot);
        g.RunSeconds(0.3);
        player->SetPosition({0.0f, 0.5f, 0.0f});
    }
    game::SceneController* referee = g.Referee();
    ASSERT_TRUE(g.RunUntil([&] { return referee->winnerDetected; }, 3.0));
    EXPECT_TRUE(player->GetComponent<game::Player>()->isWinner);
    EXPECT_TRUE(referee->MatchFinished());
    EXPECT_TRUE(referee->victoryScreen->ActiveSelf());
    EXPECT_FALSE(referee->gameoverScreen->ActiveSelf());
    EXPECT_EQ(inventory->Coins(), coins + 10);
    // The 5 XP is the win alone. A kill credited to the player would pay one more, but these bots
    // are drowned without naming the player as the last fighter that touched them.
    EXPECT_EQ(inventory->XP(), xp + 5);
    EXPECT_NE(player->GetComponent<game::Stats>()->victoryCrown.Get(), nullptr);
    game::FollowTarget* follow = game::match::CameraFollow(g.h.engine);
    ASSERT_NE(follow, nullptr);
    // On a win the camera stops following but keeps turning toward the player, so the two flags
    // are expected to differ.
    EXPECT_FALSE(follow->isEnabled);
    EXPECT_TRUE(follow->canRotateTowardPlayer);

    // Later counts change nothing.
    referee->OnCharacterDead();
    // Two further counts with the winner already known. If either paid again, the coins would
    // stand at 20 or 30 above the start instead of 10.
    referee->OnCharacterDead();
    g.RunSeconds(1.0);
    EXPECT_EQ(referee->rewardsPaid, 1);
    EXPECT_EQ(inventory->Coins(), coins + 10);
    EXPECT_EQ(inventory->XP(), xp + 5);
}

TEST(Referee, PlayersFallShowsGameOverAndABotsLaterWinPaysNothing) {
    matchtest::GameFixture g(4);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* player = g.runner->StartMatch(0, false);
    ASSERT_NE(player, nullptr);
    g.RunSeconds(0.5);
    auto* inventory = game::Inventory::Instance.Get();
    const int coins = inventory->Coins();
    game::SceneController* referee = g.Referee();

    g.Drown(*player);
    ASSERT_TRUE(g.RunUntil([&] { return referee->gameoverScreen->ActiveSelf(); }, 2.0));
    EXPECT_FALSE(referee->victoryScreen->ActiveSelf());
    game::FollowTarget* follow = game::match::CameraFollow(g.h.engine);
    EXPECT_FALSE(follow->isEnabled);
    // Longer than the one second a dead player stays in the scene, so the object must be gone by
    // the next check. From here on the player pointer must not be used.
    g.RunSeconds(1.5);
    EXPECT_FALSE(g.h.engine.FindObject("Player")); // removed a second after death

    // Taken only now, so the count of four also shows that no bot was lost while the player fell.
    auto bots = Bots(g);
    ASSERT_EQ(bots.size(), 4u);
    // Drowns all but the last bot: with four bots, i runs over 0, 1 and 2. Writing i + 1 on the
    // left avoids the unsigned wrap that size() - 1 would give on an empty list.
    for (size_t i = 0; i + 1 < bots.size(); ++i) {
        g.Drown(*bots[i]);
        g.RunSeconds(0.3);
        // The survivor is moved back to the middle each round, so that it can't fall by itself and
        // leave the match without a winner.
        bots.back()->SetPosition({0.0f, 0.5f, 0.0f});
    }
    ASSERT_TRUE(g.RunUntil([&] { return referee->winnerDetected; }, 3.0));
    EXPECT_TRUE(bots.back()->GetComponent<game::Character>()->isWinner);
    EXPECT_NE(bots.back()->GetComponent<game::Stats>()->victoryCrown.Get(), nullptr);
    EXPECT_FALSE(referee->victoryScreen->ActiveSelf());
    EXPECT_TRUE(referee->gameoverScreen->ActiveSelf());
    // The camera turns only toward a winning player; after a bot's win it stays as the game over
    // left it.
    EXPECT_FALSE(follow->canRotateTowardPlayer);
    EXPECT_EQ(referee->rewardsPaid, 0);
    EXPECT_EQ(inventory->Coins(), coins);
}

TEST(Referee, NobodyLeftAliveGoesBackToTheMenu) {
    matchtest::GameFixture g(5);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* player = g.runner->StartMatch(3, false);
    ASSERT_NE(player, nullptr);
    g.RunSeconds(0.5);
    // The capture has to exist before the falls, since the message is logged during the frames
    // that follow them.
    engine::LogCapture log;
    int menuLoads = 0;
    // Added once the arena is running, so earlier loads, such as those of the start-up, don't
    // enter the count.
    g.h.engine.Scenes().sceneLoaded.Add(
        [&](engine::Scene& scene, engine::LoadMode) { menuLoads += scene.Name() == "Main" ? 1 : 0; });
    // Everybody falls in the same frame: every death ends in a count that finds nobody alive.
    g.Drown(*player);
    // No frame runs between these calls. With a frame in between, a count could still find one
    // fighter alive and name it the winner.
    for (engine::SceneObject* bot : Bots(g))
        g.Drown(*bot);
    // The referee is looked up anew each time, because it goes away with the arena scene and a
    // kept pointer would dangle.
    ASSERT_TRUE(g.RunUntil([&] { return !g.Referee(); }, 3.0));
    EXPECT_TRUE(log.Contains(" OnCharacterDead() NO alive warrior found "));
    ASSERT_NE(g.h.engine.Scenes().ActiveScene(), nullptr);
    EXPECT_EQ(g.h.engine.Scenes().ActiveScene()->Name(), "Main");
    // Five deaths can each lead to a count that finds nobody, so the extra half second gives a
    // second menu load time to show up.
    g.RunSeconds(0.5);
    EXPECT_EQ(menuLoads, 1) << "the menu is loaded once";
}

TEST(Referee, TheVictoryKeyPaysOnlyInAGameStartedWithDebugKeys) {
    for (const bool debugKeys : {false, true}) {
        SCOPED_TRACE(debugKeys ? "debug keys on" : "debug keys off");
        matchtest::GameFixture g(3);
        ASSERT_TRUE(g.booted);
        ASSERT_NE(g.runner->StartMatch(0, false), nullptr);
        g.RunSeconds(0.3);
        // The key handler is added before the key press, so it is in place when the press arrives.
        // Without it the same press must leave coins, XP and the reward count unchanged.
        if (debugKeys)
            g.h.engine.AddSystem<game::DebugKeys>();
        auto* inventory = game::Inventory::Instance.Get();
        const int coins = inventory->Coins(), xp = inventory->XP();
        g.h.engine.AddSystem<test::PressOnce>('v');
        g.RunSeconds(0.1);
        EXPECT_EQ(inventory->Coins(), coins + (debugKeys ? 10 : 0));
        EXPECT_EQ(inventory->XP(), xp + (debugKeys ? 5 : 0));
        EXPECT_EQ(g.Referee()->rewardsPaid, debugKeys ? 1 : 0);
    }
}

TEST(Referee, DestroyedWarriorsAreDroppedFromTheCountWithALogLine) {
    matchtest::WorldFixture w;
    // The world has no gravity, so both bots stay in the air at height 5, and six metres apart
    // they don't start in contact.
    engine::SceneObject& a = w.Spawn("Bot", {3.0f, 5.0f, 0.0f});
    engine::SceneObject& b = w.Spawn("Bot", {-3.0f, 5.0f, 0.0f});
    w.h.Step(2);
    ASSERT_EQ(w.referee->AllWarriors().size(), 2u);
    // An entry whose fighter is gone without leaving the list.
    engine::SceneObject& gone = w.h.engine.CreateObject("x");
    // A plain object has no fighter component that could take it off the list when it is
    // destroyed, so its entry stays behind with an empty reference.
    w.referee->AllWarriors().Add(gone, true);
    w.h.engine.DestroyImmediate(gone);
    engine::LogCapture log;
    w.referee->OnCharacterDead();
    EXPECT_TRUE(log.Contains(" OnCharacterDead() null warrior found "));
    // The count removes the empty entry, taking the list from three back to two. Both bots are
    // alive, so there is no winner yet.
    EXPECT_EQ(w.referee->AllWarriors().size(), 2u);
    EXPECT_FALSE(w.referee->winnerDetected);
    // Marking b dead leaves a as the only one alive, and the count called next must name it the
    // winner.
    b.GetComponent<game::Stats>()->SetDead(true);
    w.referee->OnCharacterDead();
    EXPECT_TRUE(w.referee->winnerDetected);
    EXPECT_TRUE(a.GetComponent<game::Character>()->isWinner);
}

} // namespace
