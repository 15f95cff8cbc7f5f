// The match's roster: one entry per fighter with its nickname, look, kills, size, alive flag and
// whether it is this client's own; what a real single-player arena writes there; and the referee
// deciding the winner from it.
#include "match_fixture.h"

#include "game/match/match.h"
#include "game/match/player.h"
#include "game/match/stats.h"
#include "game/progression/inventory.h"

#include <gtest/gtest.h>

namespace {

TEST(Roster, KeepsOneEntryPerFighterAndTellsEveryChange) {
    test::Harness h;
    engine::SceneObject& a = h.engine.CreateObject("Ann");
    engine::SceneObject& b = h.engine.CreateObject("Bob");
    game::Roster roster;
    std::vector<std::string> heard;
    roster.changed.Add([&](const game::RosterEntry& e) { heard.push_back(e.nickname); });

    roster.Add(a, false);
    roster.Add(b, true);
    roster.Add(a, true); // already listed: the entry stays as it was
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_FALSE(roster[0].bot);
    EXPECT_EQ(roster[0].nickname, "Ann") << "a new entry is named after its object";

    roster.SetNickname(b, "Robert");
    roster.SetKills(a, 2, 5.0f);
    roster.SetAlive(b, false);
    roster.SetOwn(b);
    roster.SetOwn(a); // one own fighter only
    EXPECT_EQ(roster.Find(a)->kills, 2);
    EXPECT_FLOAT_EQ(roster.Find(a)->size, 5.0f);
    EXPECT_EQ(roster.Own(), roster.Find(a));
    EXPECT_FALSE(roster.Find(b)->own);
    EXPECT_EQ(roster.AliveCount(), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Ann", "Bob", "Robert", "Ann", "Robert", "Robert", "Ann"}));

    // A fighter that is gone is dropped by Prune; a removal is told with the entry as it was.
    h.engine.DestroyImmediate(a);
    EXPECT_EQ(roster.AliveCount(), 0);
    EXPECT_EQ(roster.Prune(), 1);
    EXPECT_TRUE(roster.Remove(b));
    EXPECT_FALSE(roster.Remove(b));
    EXPECT_EQ(heard.back(), "Robert");
    EXPECT_TRUE(roster.empty());
}

TEST(Roster, ASingleplayerArenaListsItsFightersWithTheirNamesLooksAndFalls) {
    matchtest::GameFixture g(3);
    ASSERT_TRUE(g.booted);
    game::Inventory::Instance->SetChosenPlayerNickName("Wanda");
    engine::SceneObject* player = g.runner->StartMatch(0, false);
    ASSERT_NE(player, nullptr);
    g.RunSeconds(0.5);
    game::Match* match = game::Match::Of(g.h.engine);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->Mode(), game::PlayMode::Singleplayer);
    EXPECT_EQ(match->Session(), nullptr);
    EXPECT_EQ(match->Referee(), g.Referee());
    const game::Roster& roster = match->Fighters();
    ASSERT_EQ(roster.size(), 5u);
    ASSERT_NE(roster.Own(), nullptr);
    EXPECT_EQ(roster.Own()->fighter.Get(), player);
    EXPECT_EQ(roster.Own()->nickname, "Wanda") << "the own fighter shows the chosen nickname";
    EXPECT_EQ(game::Player::AllPlayersGOs(g.h.engine).size(), 1u);
    for (const game::RosterEntry& e : roster) {
        SCOPED_TRACE(e.nickname);
        EXPECT_EQ(e.bot, e.fighter.Get() != player);
        EXPECT_FALSE(e.look.empty()) << "every fighter has put its look on";
        EXPECT_TRUE(e.alive);
        if (e.bot) {
            EXPECT_EQ(e.nickname, e.fighter->Name());
        }
    }

    // A bot that falls is out on the roster at once.
    engine::SceneObject* bot = nullptr;
    for (const game::RosterEntry& e : roster)
        if (e.bot)
            bot = e.fighter.Get();
    ASSERT_NE(bot, nullptr);
    const engine::ObjectRef fallen = bot;
    matchtest::GameFixture::Drown(*bot);
    ASSERT_TRUE(g.RunUntil([&] { return !fallen || !roster.Find(*fallen)->alive; }, 3.0));
    EXPECT_EQ(roster.AliveCount(), 4);
}

TEST(Roster, KillsAndTheWinnerComeFromTheRoster) {
    matchtest::WorldFixture w;
    engine::SceneObject& a = w.Spawn("Bot", {3.0f, 5.0f, 0.0f});
    engine::SceneObject& b = w.Spawn("Bot", {-3.0f, 5.0f, 0.0f});
    w.h.Step(2);
    game::Roster& roster = w.referee->AllWarriors();
    ASSERT_EQ(roster.size(), 2u);
    // a is credited with b's fall: one kill, and b's size added to its own.
    a.GetComponent<game::Stats>()->AddKill(&b, 2.0f, 0);
    EXPECT_EQ(roster.Find(a)->kills, 1);
    EXPECT_FLOAT_EQ(roster.Find(a)->size, game::match_tuning::kStartSize + 2.0f);
    b.GetComponent<game::Stats>()->SetDead(true);
    EXPECT_FALSE(roster.Find(b)->alive);
    w.referee->OnCharacterDead();
    EXPECT_TRUE(w.referee->winnerDetected);
    EXPECT_TRUE(a.GetComponent<game::Character>()->isWinner);
}

} // namespace
