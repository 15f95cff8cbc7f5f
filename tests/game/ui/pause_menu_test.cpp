// The pause and leave panel in a single-player match: Escape and the back key open it and the
// match stands still, the same key resumes, RESUME resumes, and LEAVE goes back to the main menu
// with the clock running again. (The online leave is a room-match test.)
#include "../match/match_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "game/ui/pause_menu.h"

#include <gtest/gtest.h>

namespace {

struct PausedMatch : matchtest::GameFixture {
    PausedMatch() : matchtest::GameFixture(7) {}
    engine::SceneObject* player = nullptr;

    void Start() {
        ASSERT_TRUE(booted);
        player = runner->StartMatch(1, true);
        ASSERT_NE(player, nullptr);
        RunSeconds(0.5);
    }
    /// The key goes down in the next frame's input step, and up after it.
    void Press(engine::KeyCode key) {
        h.engine.AddSystem<test::PressOnce>(key);
        Frames(1);
        h.engine.GetInput().KeyUp(key);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runner->Frame();
    }
    game::PauseMenu* Menu() { return h.engine.FindObjectOfType<game::PauseMenu>(); }
    void Click(const char* name) {
        engine::SceneObject* o = h.engine.FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->ActiveInHierarchy()) << name;
        o->GetComponent<engine::ui::Button>()->onClick.Invoke();
    }
    bool PanelShown() {
        engine::SceneObject* panel = h.engine.FindObject("PausePanel");
        return panel && panel->ActiveInHierarchy();
    }
};

TEST(PauseMenu, EscapeOrTheBackKeyStopsTheMatchUntilTheSameKeyOrResume) {
    PausedMatch m;
    m.Start();
    ASSERT_NE(m.Menu(), nullptr);
    for (const engine::KeyCode key : {game::PauseMenu::kEscapeKey, game::PauseMenu::kBackKey}) {
        SCOPED_TRACE(key);
        m.Press(key);
        ASSERT_TRUE(m.Menu()->IsOpen());
        EXPECT_TRUE(m.PanelShown());
        EXPECT_TRUE(m.h.engine.FindObject("ResumeButton")->ActiveInHierarchy());
        EXPECT_EQ(m.h.engine.GetTime().TimeScale(), 0.0f);
        const engine::Vec3 at = m.player->Position();
        const double now = m.h.engine.GetTime().Now();
        m.Frames(50);
        EXPECT_EQ(m.player->Position(), at) << "the fighter stands still while paused";
        EXPECT_EQ(m.h.engine.GetTime().Now(), now);
        for (engine::ui::Joystick* stick : m.h.engine.FindObjectsOfType<engine::ui::Joystick>())
            EXPECT_FALSE(stick->Enabled()) << "the stick is off while the panel shows";

        m.Press(key); // the same key resumes
        EXPECT_FALSE(m.Menu()->IsOpen());
        EXPECT_FALSE(m.PanelShown());
        EXPECT_EQ(m.h.engine.GetTime().TimeScale(), 1.0f);
        m.Frames(10);
        EXPECT_NE(m.player->Position(), at) << "the match runs on";
        for (engine::ui::Joystick* stick : m.h.engine.FindObjectsOfType<engine::ui::Joystick>())
            EXPECT_TRUE(stick->Enabled());
    }
    m.Click("PauseButton");
    ASSERT_TRUE(m.Menu()->IsOpen());
    m.Click("ResumeButton");
    EXPECT_FALSE(m.Menu()->IsOpen());
    EXPECT_EQ(m.h.engine.GetTime().TimeScale(), 1.0f);
}

TEST(PauseMenu, LeaveGoesBackToTheMainMenuWithTheClockRunning) {
    PausedMatch m;
    m.Start();
    m.Click("PauseButton");
    ASSERT_TRUE(m.Menu()->IsOpen());
    m.Click("LeaveButton");
    EXPECT_EQ(m.h.engine.GetTime().TimeScale(), 1.0f);
    ASSERT_TRUE(m.RunUntil(
        [&] { return m.h.engine.Scenes().GetSceneByName(game::Game::MAIN_SCENE) != nullptr; }, 5.0));
    m.RunSeconds(0.5);
    EXPECT_EQ(m.h.engine.Scenes().ActiveScene()->Name(), game::Game::MAIN_SCENE);
    EXPECT_EQ(m.h.engine.FindObjectOfType<game::SceneController>(), nullptr) << "the arena is gone";
}

} // namespace
