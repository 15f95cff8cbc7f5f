// The newcomer's hint: it comes up with the player's fighter in each of the first three matches,
// fades out after a few seconds, hides under the pause panel, and stays away from the fourth match
// on; the count is stored with the preferences.
#include "../match/match_fixture.h"

#include "engine/ui/text.h"
#include "game/ui/first_match_hint.h"
#include "game/ui/pause_menu.h"

#include <gtest/gtest.h>

namespace {

using game::FirstMatchHint;

const engine::ui::Text* HintText(engine::Engine& e) {
    const FirstMatchHint* hint = e.FindObjectOfType<FirstMatchHint>();
    return hint ? hint->controlsLine.Get() : nullptr;
}
const engine::ui::Text* GoalText(engine::Engine& e) {
    const FirstMatchHint* hint = e.FindObjectOfType<FirstMatchHint>();
    return hint ? hint->goalLine.Get() : nullptr;
}

TEST(FirstMatchHint, ShowsInTheFirstThreeMatchesThenFadesAndStaysAwayAfter) {
    matchtest::GameFixture g(5);
    ASSERT_TRUE(g.booted);
    for (int match = 1; match <= 4; ++match) {
        SCOPED_TRACE(match);
        ASSERT_NE(g.runner->StartMatch(0, true), nullptr);
        g.runner->Frame();
        const FirstMatchHint* hint = g.h.engine.FindObjectOfType<FirstMatchHint>();
        if (match > FirstMatchHint::kMatches) {
            EXPECT_EQ(hint, nullptr) << "no hint after the first three matches";
            continue;
        }
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->Showing());
        EXPECT_EQ(HintText(g.h.engine)->GetText(), FirstMatchHint::kKeysToSteer)
            << "a headless game has keys";
        EXPECT_EQ(GoalText(g.h.engine)->GetText(), "BUMP THE OTHERS INTO THE WATER");
        EXPECT_EQ(g.h.engine.GetPrefs().GetInt(FirstMatchHint::kShownKey, 0), match);
        if (match == 1) {
            // Under the pause panel the hint hides, and the paused time does not use it up.
            auto* pause = g.h.engine.FindObjectOfType<game::PauseMenu>();
            pause->Open();
            for (int i = 0; i < 400; ++i)
                g.runner->Frame();
            EXPECT_EQ(HintText(g.h.engine)->color.a, 0.0f);
            pause->Resume();
            g.runner->Frame();
            EXPECT_EQ(HintText(g.h.engine)->color.a, 1.0f);
        }
        g.RunSeconds(FirstMatchHint::kHoldSeconds + FirstMatchHint::kFadeSeconds * 0.5);
        ASSERT_NE(g.h.engine.FindObjectOfType<FirstMatchHint>(), nullptr);
        EXPECT_LT(HintText(g.h.engine)->color.a, 1.0f) << "fading";
        EXPECT_EQ(GoalText(g.h.engine)->color.a, HintText(g.h.engine)->color.a) << "both lines together";
        g.RunSeconds(FirstMatchHint::kFadeSeconds);
        EXPECT_EQ(g.h.engine.FindObjectOfType<FirstMatchHint>(), nullptr) << "gone";
    }
}

TEST(FirstMatchHint, NamesTheControlsOfTheDeviceAndTheSeaOfTheArena) {
    using Controls = engine::ui::UiSystem::Controls;
    EXPECT_STREQ(FirstMatchHint::ControlsLine(Controls::Touch), "DRAG TO STEER");
    EXPECT_STREQ(FirstMatchHint::ControlsLine(Controls::Keys), "STEER WITH THE ARROW KEYS OR WASD");
    EXPECT_STREQ(FirstMatchHint::ControlsLine(Controls::Gamepad), "STEER WITH THE LEFT STICK");

    // In the lava arena (PYROFUZE, the sixth) on a touch screen.
    matchtest::GameFixture g(5);
    ASSERT_TRUE(g.booted);
    g.h.engine.GetSystem<engine::ui::UiSystem>()->SetPlayerControls(Controls::Touch);
    ASSERT_NE(g.runner->StartMatch(5, true), nullptr);
    g.runner->Frame();
    ASSERT_NE(HintText(g.h.engine), nullptr);
    EXPECT_EQ(HintText(g.h.engine)->GetText(), "DRAG TO STEER");
    EXPECT_EQ(GoalText(g.h.engine)->GetText(), "BUMP THE OTHERS INTO THE LAVA");
}

} // namespace
