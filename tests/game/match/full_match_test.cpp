// A whole seeded single-player match through the director and the load jobs, with the autopilot:
// it ends with exactly one winner, and a human win pays the reward into the inventory.
#include "match_fixture.h"

#include "game/match/character.h"
#include "game/match/stats.h"

#include <gtest/gtest.h>

namespace {

TEST(FullMatch, SeededMatchesEndWithExactlyOneWinnerAndTheRewardsPaid) {
    matchtest::GameFixture g(11);
    ASSERT_TRUE(g.booted);
    auto* inventory = game::Inventory::Instance.Get();
    ASSERT_NE(inventory, nullptr);
    for (int arena = 0; arena < 6; ++arena) {
        const int coins = inventory->Coins();
        ASSERT_NE(g.runner->StartMatch(arena, true), nullptr) << arena;
        const game::MatchResult r = g.runner->FinishMatch(arena, arena);
        EXPECT_FALSE(r.timedOut) << arena;
        game::SceneController* referee = g.Referee();
        if (r.winner == "none")
            continue; // the last two fell together: back to the menu
        ASSERT_NE(referee, nullptr);
        int winners = 0, living = 0;
        for (const game::RosterEntry& w : referee->AllWarriors()) {
            if (!w.fighter)
                continue;
            winners += w.fighter->GetComponent<game::Character>()->isWinner ? 1 : 0;
            living += w.fighter->GetComponent<game::Stats>()->IsDead() ? 0 : 1;
            EXPECT_EQ(w.alive, !w.fighter->GetComponent<game::Stats>()->IsDead()) << arena;
        }
        EXPECT_EQ(winners, 1) << arena;
        EXPECT_EQ(living, 1) << arena;
        EXPECT_EQ(inventory->Coins(), coins + (r.human ? 10 : 0)) << arena;
        EXPECT_EQ(referee->rewardsPaid, r.human ? 1 : 0) << arena;
    }
}

TEST(FullMatch, TheSameSeedPlaysTheSameMatch) {
    std::string lines[2];
    for (auto& line : lines) {
        matchtest::GameFixture g(21);
        ASSERT_TRUE(g.booted);
        ASSERT_NE(g.runner->StartMatch(4, true), nullptr);
        line = game::FormatMatchLine(g.runner->FinishMatch(0, 4));
    }
    EXPECT_EQ(lines[0], lines[1]);
}

} // namespace
