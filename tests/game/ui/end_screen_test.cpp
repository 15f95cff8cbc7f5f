// The end screens of real headless matches: every loss screen brings up its scoreboard with a row
// for each fighter, match after match; and the coin and XP gains a victory pays stand clear of the
// title's banners at every screen shape.
#include "../match/match_fixture.h"

#include "engine/ui/layout_audit.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ui/gain_pop.h"
#include "game/ui/ui_tuning.h"

#include <gtest/gtest.h>

namespace {

// A null screen and a screen without that child both give null, so the caller's one null check
// covers either case.
engine::SceneObject* Board(engine::SceneObject* screen) {
    return screen ? screen->FindChild("Scoreboard") : nullptr;
}

TEST(EndScreens, EveryLossScreenShowsItsScoreboardWithARowForEachFighter) {
    matchtest::GameFixture g(11);
    ASSERT_TRUE(g.booted);
    constexpr int kMatches = 24;
    for (int match = 0; match < kMatches; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        // The index cycles through six values and the delay below through seven, so no pair
        // repeats within 24 matches: match 0 runs index 0 with no delay, match 6 index 0 with 0.6
        // s, match 7 index 1 with no delay.
        engine::SceneObject* player = g.runner->StartMatch(match % 6, false);
        ASSERT_NE(player, nullptr);
        game::SceneController* referee = g.Referee();
        ASSERT_NE(referee, nullptr);
        // The player falls at once, at a different moment of the match each time.
        g.RunSeconds(0.1 * (match % 7));
        matchtest::GameFixture::Drown(*player);
        ASSERT_TRUE(g.RunUntil([&] { return referee->gameoverScreen->ActiveSelf(); }, 5.0))
            << "the loss screen";
        engine::SceneObject* board = Board(referee->gameoverScreen.Get());
        ASSERT_NE(board, nullptr);
        // This has to be read right after the loss screen turns active, before more frames use up
        // the board's delay.
        EXPECT_FALSE(board->ActiveSelf()) << "the title shows alone first";
        ASSERT_TRUE(
            g.RunUntil([&] { return board->ActiveInHierarchy(); }, game::ui_tuning::kBoardDelay + 1.0))
            << "the scoreboard never came up";
        EXPECT_EQ(board->ChildCount(), 5u) << "a row for the player and each of the four bots";
        // It stays up, with its rows, until the match is decided and after.
        g.RunUntil([&] { return referee->winnerDetected; }, 120.0);
        g.RunSeconds(0.5);
        EXPECT_TRUE(board->ActiveInHierarchy());
        // Counting again after the other fighters had time to fall catches rows added or dropped
        // while the board is up.
        EXPECT_EQ(board->ChildCount(), 5u);
    }
}

TEST(EndScreens, TheGainsOfAVictoryStandClearOfTheTitlesBanners) {
    matchtest::GameFixture g(4);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* player = g.runner->StartMatch(0, false);
    ASSERT_NE(player, nullptr);
    g.RunSeconds(1.0);
    // With each bot still present drowned, the player is the last one standing, which brings up
    // the victory screen.
    for (const auto& bot : g.Bots()->enemies)
        if (engine::SceneObject* b = bot.Get())
            matchtest::GameFixture::Drown(*b);
    game::SceneController* referee = g.Referee();
    ASSERT_TRUE(g.RunUntil([&] { return referee->victoryScreen->ActiveSelf(); }, 5.0));
    std::vector<game::GainPop*> pops;
    ASSERT_TRUE(g.RunUntil(
        [&] {
            // The lambda runs again on each poll and fills the outer list; without the clear, a
            // single visible pop seen on two polls would count as two.
            pops.clear();
            for (game::GainPop* pop : g.h.engine.FindObjectsOfType<game::GainPop>())
                if (pop->Shown() > 0)
                    pops.push_back(pop);
            return pops.size() == 2;
        },
        1.0))
        << "coins and XP both pay out";
    auto& ui = *engine::ui::FindUiSystem(g.h.engine);
    engine::SceneObject* title = referee->victoryScreen->FindChild("Title");
    ASSERT_NE(title, nullptr);
    for (const engine::Vec2 size :
         {engine::Vec2(1280, 720), engine::Vec2(800, 600), engine::Vec2(1600, 500), engine::Vec2(1024, 768),
          engine::Vec2(390, 844), engine::Vec2(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        ui.SetScreenSize(size);
        // The boxes below are read only once frames have run at the new size. The pop pointers
        // gathered above stay in use through all six sizes, twelve frames in total.
        g.runner->Frame();
        g.runner->Frame();
        for (const char* side : {"BannerLeft", "BannerRight"}) {
            const engine::SceneObject* banner = title->FindChild(side);
            ASSERT_NE(banner, nullptr);
            const engine::ui::Rect flag = banner->GetComponent<engine::ui::RectTransform>()->ScreenRect();
            for (game::GainPop* pop : pops) {
                const auto* text = pop->Object().GetComponent<engine::ui::Text>();
                // An empty text has nothing to draw that could cover a banner, so the overlap
                // check would prove nothing.
                ASSERT_FALSE(text->GetText().empty());
                // Two pops against two banners at six sizes make 24 comparisons.
                EXPECT_FALSE(engine::ui::BoxesOverlap(engine::ui::InkBoxOf(*text), flag))
                    << text->GetText() << " covers " << side;
            }
        }
    }
}

} // namespace
