// Start-up: the start-up scene leads to "Main" with the singletons alive and the progress of the
// last run restored; the real executable leaves a valid preference file behind, also when it
// found a damaged one.
#include "content/app_scenes.h"
#include "content/menus.h"
#include "content/sounds.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/app/hud_controller.h"
#include "game/app/sound_manager.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/progression/prefs_array_codec.h"
#include "support/harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test its own preference file in a temporary directory. The process id and the test's
// name are part of the directory name, so tests running in parallel do not share a file.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("splash-startup-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything an earlier run with the same process id left behind, so the preference
        // file is missing unless the test writes it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(StartupTest, BootLeadsToMainWithTheSavedProgress) {
    {
        // The inner block ends the life of this preferences object before the engine opens the
        // same file, so the values must come back from disk.
        engine::Prefs seed;
        seed.Open(path);
        seed.SetInt("Coins", 555);
        seed.SetInt("Music", 0);
        seed.SetInt("ObtainedCharactersCount", 2);
        game::PrefsArrayCodec::SetIntArray(seed, "ObtainedCharactersIDs", std::vector<int32_t>{0, 7});
        // The chosen character is one of the two obtained ids; the template checked at the end of
        // the test belongs to this id, not to 0.
        seed.SetInt("ChosenCharacterID", 7);
        seed.SetString("PlayersNick", "Walrus");
        seed.Save();
    }
    test::Harness h;
    // Opened before the start-up scene loads, so the singletons created there find the saved
    // values.
    h.engine.GetPrefs().Open(path);
    content::RegisterStartupScene(h.engine);
    content::RegisterLoadingScene(h.engine);
    content::RegisterMenus(h.engine);
    h.engine.Scenes().LoadNow(game::kStartupScene);
    h.Step(3);

    ASSERT_NE(h.engine.Scenes().GetSceneByName(game::Game::MAIN_SCENE), nullptr);
    EXPECT_EQ(h.engine.Scenes().GetSceneByName(game::kStartupScene), nullptr);
    // The start-up scene is already gone at this point, so these five must have outlived the scene
    // that created them.
    ASSERT_TRUE(game::Game::Instance && game::Inventory::Instance && game::Characters::Instance &&
                game::HudController::Instance && game::SoundManager::Instance);
    EXPECT_EQ(game::Inventory::Instance->Coins(), 555);
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), "Walrus");
    EXPECT_FALSE(game::Game::Instance->MusicIsOn());
    EXPECT_EQ(game::Characters::Instance->GetPlayerTemplate(), "Characters/PUPPY_Normal");
    // The label carries the restored amount although no coins were earned in this run, so the HUD
    // received the saved value during start-up.
    EXPECT_EQ(game::HudController::Instance->coins->GetText(), "555");
    EXPECT_FALSE(game::HudController::Instance->hudHolder->ActiveSelf()); // hidden on the menu
}

TEST_F(StartupTest, AFirstRunStartsTheSynthesisedMenuMusicAndWiresEveryEffect) {
    test::Harness h;
    h.engine.AddSystem<engine::audio::AudioSystem>(engine::audio::AudioOptions{.silent = true});
    // The file does not exist yet, so every setting takes its first-run value, music included,
    // which is why a menu loop is expected below.
    h.engine.GetPrefs().Open(path);
    content::RegisterStartupScene(h.engine);
    content::RegisterMenus(h.engine);
    h.engine.Scenes().LoadNow(game::kStartupScene);
    h.Step(3);
    const game::SoundManager& sound = *game::SoundManager::Instance;
    ASSERT_NE(sound.musicSource.Get(), nullptr);
    ASSERT_NE(sound.musicSource->Clip(), nullptr);
    EXPECT_EQ(sound.musicSource->Clip()->Name(), content::sounds::kMenuMusic);
    EXPECT_TRUE(sound.musicSource->Loop());
    EXPECT_FLOAT_EQ(sound.musicSource->Volume(), 0.3f);
    // Exactly one clip per group means that each was wired once, neither left empty nor filled
    // twice.
    for (const auto* group :
         {&sound.menuClips, &sound.ambientClips, &sound.splashClips, &sound.victoryClips, &sound.uiClips})
        EXPECT_EQ(group->size(), 1u);
    EXPECT_NE(sound.bump, nullptr);
}

/// Runs the game executable (built with these tests) headless for 30 frames on `prefs`.
int RunHeadless(const std::string& prefs) {
    // The single quotes keep paths with spaces in one piece for the shell, and the program's
    // output is discarded to keep the test log readable.
    const std::string command = std::string("'") + SPLASHBRAWL_EXE + "' --headless --prefs '" + prefs +
                                "' --frames 30 > /dev/null 2>&1";
    // Returns the raw status of the command; 0 means that it ran and exited with code 0, which is
    // the only value the tests accept.
    return std::system(command.c_str());
}

TEST_F(StartupTest, HeadlessRunOnAMissingFileLeavesTheFirstRunValues) {
    ASSERT_EQ(RunHeadless(path), 0);
    engine::Prefs stored;
    ASSERT_TRUE(stored.Open(path));
    // The fallback of -1 differs from the expected amount, so a key that was never written cannot
    // pass.
    EXPECT_EQ(stored.GetInt("Coins", -1), 100);
    EXPECT_EQ(stored.GetInt("XP", -1), 10);
    EXPECT_EQ(stored.GetString("Boosts"), "AQ==");
    EXPECT_EQ(stored.GetString("ObtainedCharactersIDs"), "AQAAAAA=");
    EXPECT_EQ(stored.GetString("Playgrounds"), "AQAAAAA=");
    EXPECT_EQ(stored.GetString("PlayersNick"), "YOUR NICK");
}

TEST_F(StartupTest, HeadlessRunOnAGarbageFileKeepsItAsideAndWritesAValidOne) {
    const std::string garbage = "\x01\x02{{{ not a preference file \xff";
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the executable starts.
    std::ofstream(path, std::ios::binary) << garbage;
    ASSERT_EQ(RunHeadless(path), 0);
    engine::Prefs stored;
    ASSERT_TRUE(stored.Open(path));
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(stored.KeptCopies().size(), 1u);
    std::ifstream aside(stored.KeptCopies().front(), std::ios::binary);
    // Both files are handled in binary mode, so the kept copy is compared byte for byte,
    // unprintable characters included.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
    // These match the missing-file run, so a damaged file is treated as a first run.
    EXPECT_EQ(stored.GetString("Boosts"), "AQ==");
    EXPECT_EQ(stored.GetInt("Coins", -1), 100);
}

} // namespace
