// Bot looks in single-player: every bot wears the normal style of a character, never the
// player's own character, so the player's fighter stands out.
#include "../match/match_fixture.h"

#include "game/bots/bot_controller.h"
#include "game/progression/characters.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(BotLooks, NoBotWearsThePlayersCharacter) {
    for (const int32_t chosen : {0, 4, 8}) {
        SCOPED_TRACE(chosen);
        matchtest::GameFixture g(static_cast<uint64_t>(11 + chosen));
        ASSERT_TRUE(g.booted);
        game::Characters& catalogue = *game::Characters::Instance;
        catalogue.SetChosenCharacterIndex(chosen);
        catalogue.SetChosenStyleIndex(0);
        const std::string& mine = catalogue.characters[static_cast<size_t>(chosen)].front();
        std::set<std::string> seen;
        for (int match = 0; match < 3; ++match) {
            ASSERT_NE(g.runner->StartMatch(match % 6, true), nullptr);
            g.RunSeconds(0.3);
            const auto bots = g.h.engine.FindObjectsOfType<game::BotController>();
            ASSERT_EQ(bots.size(), 4u);
            for (const game::BotController* bot : bots) {
                EXPECT_NE(bot->skinTemplate, mine);
                seen.insert(bot->skinTemplate);
            }
        }
        EXPECT_GE(seen.size(), 4u) << "the looks still vary over the other characters";
    }
}

} // namespace
