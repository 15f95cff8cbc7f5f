// The director: start state, the play lock, the arena rotation, screen changes, the settings and
// chosen arena it trades through the progress events, and duplicates.
#include "app_world.h"
#include "game/progression/playgrounds.h"
#include "game/progression/progress_events.h"

#include <gtest/gtest.h>

namespace {

using apptest::AppWorld;
using apptest::Journal;
using game::Game;

TEST(Game, StartsOnArenaZeroWithNoModeAndTheStartValuesApplied) {
    AppWorld w;
    ASSERT_NE(w.game, nullptr);
    EXPECT_EQ(w.game->ChosenPlaygroundID(), 0);
    EXPECT_EQ(w.game->ChosenSceneMode(), "");
    EXPECT_FALSE(w.game->m_MissionPlayLock);
    EXPECT_TRUE(w.game->MusicIsOn());
    EXPECT_TRUE(w.game->SoundIsOn());
    EXPECT_TRUE(w.game->VibrationIsOn());
    // The director's object must sit in a persistent scene, since a screen change unloads the
    // other scenes and would take it along.
    EXPECT_TRUE(w.game->Object().GetScene()->IsPersistent());
}

TEST(Game, SecondPlayBeforeTheFirstLoadEndsIsDropped) {
    AppWorld w;
    w.game->SetChosenSceneMode(Game::SINGLEPLAYER_SCENE);
    w.game->Play();
    // Play takes the lock before it returns, so a second call in the same frame already finds it
    // set.
    EXPECT_TRUE(w.game->m_MissionPlayLock);
    w.h.Step(3);
    // The choice is stored even while locked, but the running request keeps arena 0. Both calls
    // below are dropped and not queued, and the journal shows one Init and one StartScene.
    w.game->SetChosenPlaygroundID(4);
    w.game->Play();
    w.game->PlayAgain();
    ASSERT_TRUE(w.RunPlayRequest());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"SingleplayerScene.Init@Level0",
                                                   "SingleplayerScene.StartScene@Level0"}));
    EXPECT_EQ(w.Loaded("Level4"), nullptr);
    // Once the request has ended, play works again.
    w.game->Play();
    ASSERT_TRUE(w.RunPlayRequest());
    EXPECT_NE(w.Loaded("Level4"), nullptr);
}

TEST(Game, PlayNextPlaygroundWrapsPastTheLastArena) {
    struct Case {
        int from;
        int to;
    };
    // Each case gets a fresh world, so no lock or loaded arena carries over. The catalogue has six
    // entries, numbered 0 to 5, and the step from 5 has to lead to 0 and not to a missing Level6.
    for (const Case c : {Case{4, 5}, Case{5, 0}, Case{0, 1}}) {
        AppWorld w;
        auto& catalogue = w.h.engine.CreateObject("Playgrounds").AddComponent<game::Playgrounds>();
        catalogue.templates = {"A", "B", "C", "D", "E", "F"};
        catalogue.Initialize();
        w.game->SetChosenPlaygroundID(c.from);
        w.game->PlayNextPlayground();
        // The number has moved on as soon as the call returns, before the arena is loaded.
        EXPECT_EQ(w.game->ChosenPlaygroundID(), c.to);
        ASSERT_TRUE(w.RunPlayRequest());
        EXPECT_NE(w.Loaded("Level" + std::to_string(c.to)), nullptr) << c.from;
    }
}

TEST(Game, PlayNextPlaygroundAdvancesEvenWhileLocked) {
    AppWorld w;
    w.game->Play();
    // The two halves of the call behave differently under the lock: the chosen arena goes from 0
    // to 1, but the play request is dropped, so Level0 is what gets loaded.
    w.game->PlayNextPlayground();
    EXPECT_EQ(w.game->ChosenPlaygroundID(), 1);
    ASSERT_TRUE(w.RunPlayRequest());
    EXPECT_NE(w.Loaded("Level0"), nullptr);
    EXPECT_EQ(w.Loaded("Level1"), nullptr);
}

TEST(Game, DisplayScreenReplacesEverythingAfterATenthOfASecond) {
    AppWorld w;
    w.game->DisplayScreen(Game::SHOP_SCREEN);
    w.h.Step(4); // 0.08 s
    EXPECT_EQ(w.Loaded(Game::SHOP_SCREEN), nullptr);
    // A step is 0.02 s, so these two bring the time to 0.12 s, past the 0.1 s delay.
    w.h.Step(2);
    ASSERT_NE(w.Loaded(Game::SHOP_SCREEN), nullptr);
    EXPECT_EQ(Game::Instance.Get(), w.game); // the director survives
    // No lock: every call loads.
    w.game->DisplayScreen(Game::MAIN_SCENE);
    w.game->DisplayScreen(Game::MAIN_SCENE);
    w.h.Step(8);
    EXPECT_NE(w.Loaded(Game::MAIN_SCENE), nullptr);
    EXPECT_EQ(w.Loaded(Game::SHOP_SCREEN), nullptr);
}

TEST(Game, ALaterCopyDestroysItselfAndTheFirstStays) {
    AppWorld w;
    w.game->SetChosenPlaygroundID(4);
    w.h.engine.Scenes().Register("Again", [](engine::Engine& e, engine::Scene&) {
        // The copy differs from the first in its music start value. If it applied its values
        // before destroying itself, the music check at the end would fail.
        e.CreateObject("Game").AddComponent<Game>().musicStartValue = false;
    });
    w.h.engine.Scenes().Load("Again");
    w.h.Step(2);
    EXPECT_EQ(Game::Instance.Get(), w.game);
    EXPECT_EQ(w.h.engine.FindObjectsOfType<Game>().size(), 1u);
    EXPECT_EQ(w.game->ChosenPlaygroundID(), 4);
    EXPECT_TRUE(w.game->MusicIsOn());
}

TEST(Game, TakesTheStoredSettingsAndHandsThemAndTheChosenArenaOut) {
    AppWorld w;
    game::ProgressEvents& progress = game::ProgressEvents::Of(w.h.engine);
    progress.SettingsLoaded.Raise(
        game::Settings{.musicIsOn = false, .soundIsOn = true, .vibrationIsOn = false});
    // Raise calls its listeners directly, so the new settings can be read without running a frame.
    EXPECT_FALSE(w.game->MusicIsOn());
    EXPECT_TRUE(w.game->SoundIsOn());
    EXPECT_FALSE(w.game->VibrationIsOn());

    w.game->SetSoundIsOn(false);
    w.game->SetChosenPlaygroundID(3);
    std::optional<game::Settings> settings;
    // A request passes an empty optional by reference and the director fills it in. Sound comes
    // from the setter above, music and vibration from the stored settings.
    progress.SettingsWanted.Raise(settings);
    ASSERT_TRUE(settings.has_value());
    EXPECT_FALSE(settings->musicIsOn);
    EXPECT_FALSE(settings->soundIsOn);
    EXPECT_FALSE(settings->vibrationIsOn);
    std::optional<int32_t> chosen;
    progress.ChosenPlaygroundWanted.Raise(chosen);
    EXPECT_EQ(chosen, 3);

    // Once the director is gone nobody answers, and nothing is stored for it.
    w.h.engine.DestroyImmediate(w.game->Object());
    // Both are emptied first, because the earlier answers would otherwise still be there and look
    // like new ones.
    settings.reset();
    chosen.reset();
    progress.SettingsWanted.Raise(settings);
    progress.ChosenPlaygroundWanted.Raise(chosen);
    EXPECT_FALSE(settings.has_value());
    EXPECT_FALSE(chosen.has_value());
    // The director has to unsubscribe when it is destroyed, or a later Raise would call into a
    // dead object.
    EXPECT_EQ(progress.SettingsLoaded.Count(), 0u);
}

TEST(Game, GameQuitAsksTheEngineToQuit) {
    AppWorld w;
    // Quitting is a request the engine records. The call returns and the world stays usable for
    // the check.
    w.game->GameQuit();
    EXPECT_TRUE(w.h.engine.QuitRequested());
}

} // namespace
