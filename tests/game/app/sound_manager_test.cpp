// Sound manager: which calls are heard with the sound and music settings on and off, the music
// loop's replacement and volume, the random picks, and the singleton.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::audio::AudioSystem;
using game::SoundManager;

// Test fixture with a silent audio system, a Game whose two settings start off and a fully wired
// sound manager. Tests judge what was heard by the audio system's history of started sounds, so no
// real output is needed.
struct SoundWorld {
    SoundWorld() {
        // The audio system and its clips come before the scene, because Build hands out pointers
        // to those clips.
        audio = &h.engine.AddSystem<AudioSystem>(
            engine::audio::AudioOptions{.silent = true});
        for (const char* name :
             {"menu", "menu2", "ambient", "splash", "victory", "ui", "bump", "a", "b", "c"})
            clips[name] = audio->Clips().Add(
                std::make_unique<AudioClip>(name, 8000, 1, std::vector<float>(8000, 0.1f)));
        h.LoadScene("Boot", [this](engine::Engine& e, engine::Scene&) {
            game = &e.CreateObject("Game").AddComponent<game::Game>();
            game->musicStartValue = false; // the tests switch the settings themselves
            game->soundStartValue = false;
            Build(e);
        });
        h.Step();
        sound = SoundManager::Instance.Get();
        // Forgets whatever was started while booting, so each test begins with an empty history.
        audio->ClearHistory();
    }
    // Also used by a later scene to create a second manager. It touches none of the fixture's own
    // pointers, so `sound` keeps naming the first one.
    void Build(engine::Engine& e) {
        engine::SceneObject& root = e.CreateObject("SoundManager");
        auto& manager = root.AddComponent<SoundManager>();
        manager.efxSource = &e.CreateObject("Effects", &root).AddComponent<AudioSource>();
        manager.musicSource = &e.CreateObject("Music", &root).AddComponent<AudioSource>();
        // Only the menu group has two clips. The others have one each, so a random pick from them
        // has a single possible result and tests can name it.
        manager.menuClips = {clips["menu"], clips["menu2"]};
        manager.ambientClips = {clips["ambient"]};
        manager.splashClips = {clips["splash"]};
        manager.victoryClips = {clips["victory"]};
        manager.uiClips = {clips["ui"]};
        manager.bump = clips["bump"];
    }
    AudioSource& Music() const { return *sound->musicSource; }
    /// Clip names of the sounds started since the last call.
    std::vector<std::string> Started() {
        std::vector<std::string> names;
        for (const auto& record : audio->History())
            names.push_back(record.clip);
        // Reading also empties the history, so a call whose result is ignored serves to discard
        // earlier sounds.
        audio->ClearHistory();
        return names;
    }

    // Declared first and therefore destroyed last; the plain pointers below refer to objects
    // living in its engine.
    test::Harness h;
    AudioSystem* audio = nullptr;
    std::map<std::string, const AudioClip*> clips;
    game::Game* game = nullptr;
    SoundManager* sound = nullptr;
};

TEST(SoundManager, EffectsFollowTheSoundSettingExceptVictoryAndForcedClicks) {
    struct Case {
        const char* call;
        std::function<void(SoundManager&)> play;
        const char* clip;
        bool withSoundOff;
    };
    // The last column marks the calls heard even with the sound setting off: the victory sound and
    // a click played with `true`.
    const Case cases[] = {
        {"PlayBump", [](SoundManager& s) { s.PlayBump(); }, "bump", false},
        {"PlaySplash", [](SoundManager& s) { s.PlaySplash(); }, "splash", false},
        {"PlayUI(false)", [](SoundManager& s) { s.PlayUI(false); }, "ui", false},
        {"PlayUI(true)", [](SoundManager& s) { s.PlayUI(true); }, "ui", true},
        {"PlayVictory", [](SoundManager& s) { s.PlayVictory(); }, "victory", true},
    };
    SoundWorld w;
    for (const Case& c : cases) {
        w.game->SetSoundIsOn(false);
        c.play(*w.sound);
        // Comparing the whole list catches a sound played twice or an extra one, not just a
        // missing one.
        EXPECT_EQ(w.Started(), c.withSoundOff ? std::vector<std::string>{c.clip} : std::vector<std::string>{})
            << c.call << " with sound off";
        w.game->SetSoundIsOn(true);
        c.play(*w.sound);
        EXPECT_EQ(w.Started(), std::vector<std::string>{c.clip}) << c.call << " with sound on";
    }
}

TEST(SoundManager, OneShotsOverlapAtTheShotsVolumeWithoutStoppingTheMusic) {
    SoundWorld w;
    w.game->SetSoundIsOn(true);
    w.game->SetMusicIsOn(true);
    w.sound->shotsVolume = 0.5f;
    w.sound->PlaySplash();
    w.sound->PlayBump();
    // Both effects run on the same source at once, so the second does not cut off the first; the
    // music has a source of its own and is untouched.
    EXPECT_EQ(w.sound->efxSource->PlayingOneShots(), 2);
    EXPECT_TRUE(w.Music().IsPlaying());
    // The last record is the bump, so the volume set before the calls reached the newest shot.
    EXPECT_FLOAT_EQ(w.audio->History().back().volume, 0.5f);
}

TEST(SoundManager, MusicOffLeavesTheMusicSourceAloneButStopStillStops) {
    SoundWorld w;
    // Music is still off from the fixture, so these calls must neither start anything nor put a
    // clip on the source.
    w.sound->PlayMenu();
    w.sound->PlayAmbient();
    EXPECT_TRUE(w.Started().empty());
    EXPECT_EQ(w.Music().Clip(), nullptr);
    // A loop put on the source directly keeps playing through gated calls while music is off.
    w.sound->PlaySingle(w.clips["menu2"]);
    w.Started();
    w.sound->PlayMenu();
    w.sound->PlayAmbient();
    EXPECT_TRUE(w.Started().empty());
    EXPECT_EQ(w.Music().Clip(), w.clips["menu2"]);
    EXPECT_TRUE(w.Music().IsPlaying());
    // Stopping ignores the setting; otherwise a loop started directly could not be ended while
    // music is off.
    w.sound->StopMenu();
    EXPECT_FALSE(w.Music().IsPlaying());
    // Switching music on starts menu music; switching it off stops the loop at once.
    w.game->SetMusicIsOn(true);
    EXPECT_TRUE(w.Music().IsPlaying());
    w.game->SetMusicIsOn(false);
    EXPECT_FALSE(w.Music().IsPlaying());
}

TEST(SoundManager, AmbientReplacesMenuMusicAsOneLoopAtTheAmbientVolume) {
    SoundWorld w;
    w.game->SetMusicIsOn(true);
    const AudioClip* menu = w.Music().Clip();
    // Which of the two menu clips plays is a random pick, so either is accepted.
    EXPECT_TRUE(menu == w.clips["menu"] || menu == w.clips["menu2"]);
    // Raised to full first, so the 0.3 checked below can only have been set by PlayAmbient.
    w.Music().SetVolume(1.0f);
    w.sound->PlayAmbient();
    EXPECT_EQ(w.Music().Clip(), w.clips["ambient"]);
    EXPECT_TRUE(w.Music().Loop());
    EXPECT_FLOAT_EQ(w.Music().Volume(), 0.3f);
    EXPECT_TRUE(w.Music().IsPlaying());
    EXPECT_EQ(w.audio->PlayingCount(), 1); // the menu loop stopped
}

TEST(SoundManager, MusicSetterActsOnlyOnAChange) {
    SoundWorld w;
    w.game->SetMusicIsOn(false); // same value: nothing
    EXPECT_TRUE(w.Started().empty());
    w.game->SetMusicIsOn(true);
    // The change from off to on starts exactly one sound, the menu loop.
    EXPECT_EQ(w.Started().size(), 1u);
    w.game->SetMusicIsOn(true); // same value: the loop goes on, nothing restarts
    EXPECT_TRUE(w.Started().empty());
    EXPECT_TRUE(w.Music().IsPlaying());
}

TEST(SoundManager, EmptyGroupsAreSilent) {
    SoundWorld w;
    w.game->SetSoundIsOn(true);
    w.game->SetMusicIsOn(true);
    // Discards the menu loop that switching music on has just started.
    w.Started();
    w.sound->victoryClips.clear();
    w.sound->menuClips.clear();
    w.sound->bump = nullptr;
    w.sound->PlayVictory();
    w.sound->PlayBump();
    // Both settings are on, so silence here comes from the missing clips and not from the
    // settings.
    w.sound->PlayMenu();
    w.sound->RandomizeSfx({});
    EXPECT_TRUE(w.Started().empty());
}

TEST(SoundManager, PicksEveryClipOfAGroup) {
    SoundWorld w;
    w.game->SetSoundIsOn(true);
    w.sound->splashClips = {w.clips["a"], w.clips["b"], w.clips["c"]};
    std::map<std::string, int> counts;
    // An even pick gives about 100 plays per clip with a standard deviation near 8, so demanding
    // more than 60 leaves almost no room for a chance failure yet catches a clip that is rarely or
    // never picked.
    for (int i = 0; i < 300; ++i) {
        w.sound->PlaySplash();
        for (const std::string& name : w.Started())
            ++counts[name];
    }
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [name, count] : counts)
        EXPECT_GT(count, 60) << name;
}

TEST(SoundManager, RandomizedPitchStaysInRangeAndOnTheEffectsSource) {
    SoundWorld w;
    w.game->SetSoundIsOn(true);
    std::set<float> pitches;
    for (int i = 0; i < 50; ++i) {
        // The group holds a single clip, so the pitch is the only thing that varies between calls.
        w.sound->RandomizeSfx(w.sound->splashClips);
        const float pitch = w.sound->efxSource->Pitch();
        EXPECT_GE(pitch, 0.95f);
        EXPECT_LE(pitch, 1.05f);
        pitches.insert(pitch);
    }
    // The range check alone would pass for a constant pitch; more than 10 different values in 50
    // calls rules that out.
    EXPECT_GT(pitches.size(), 10u);
    w.Started();
    w.sound->PlayBump();
    // The random pitch stays on the effects source, so the next plain effect is played with the
    // last one drawn.
    EXPECT_FLOAT_EQ(w.audio->History().back().pitch, w.sound->efxSource->Pitch());
}

TEST(SoundManager, ALaterCopyDestroysItselfAndTheMusicPlaysOn) {
    SoundWorld w;
    w.game->SetMusicIsOn(true);
    w.h.engine.Scenes().Register("Again", [&w](engine::Engine& e, engine::Scene&) { w.Build(e); });
    // A queued load, unlike LoadNow, needs frames to take effect, hence the two steps before the
    // checks.
    w.h.engine.Scenes().Load("Again");
    w.h.Step(2);
    EXPECT_EQ(SoundManager::Instance.Get(), w.sound);
    EXPECT_EQ(w.h.engine.FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_TRUE(w.Music().IsPlaying());
    EXPECT_TRUE(w.sound->Object().GetScene()->IsPersistent());
}

} // namespace
