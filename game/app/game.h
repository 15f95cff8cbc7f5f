// The app director: the one long-lived Game component, reached as Game::Instance. It holds the
// play mode, the chosen arena, the local player, the music/sound/vibration settings and the
// current arena's scene controller; it turns play requests into the queue of load jobs (see
// load_jobs.h) and switches menu screens by loading them as scenes. It takes the stored settings
// from the inventory's load, and hands them and the chosen arena out, through ProgressEvents.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>

namespace game {

class Scene;

/// Name of the scene the app loads at start-up.
inline constexpr const char* kStartupScene = "Boot";

class Game : public engine::Component {
public:
    // Scene names and play-mode values.
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* SINGLEPLAYER_SCENE = "Singleplayer";
    static constexpr const char* MULTIPLAYER_SCENE = "Multiplayer";
    static constexpr const char* PLAYGROUND_SCREEN = "Playground";
    static constexpr const char* CHARACTER_SCREEN = "Character";
    static constexpr const char* SHOP_SCREEN = "Shop";
    static constexpr const char* OPTIONS = "Options";
    static constexpr const char* LOADING_SCENE = "Loading";
    static constexpr const char* NOCONNECTION_SCENE = "NoConnection";
    static constexpr const char* SEARCHING_PLAYERS = "SearchingPlayers";
    /// Arena scenes are this prefix followed by the arena ID in decimal ("Level0").
    static constexpr const char* kLevelPrefix = "Level";
    /// Name of the object that carries an arena's scene controllers.
    static constexpr const char* kSceneObjectName = "Scene";

    // The load jobs (load_jobs.h).
    class LoadJob;
    class LoadSceneJob;
    class MissionStartJob;
    class LoadCleanupJob;
    class ProcessLoadJob;

    static inline engine::EngineInstance<Game> Instance;

    /// The scene controller of the loaded arena; set by SceneInit().
    engine::Ref<game::Scene> Scene;
    /// True while a play request runs; further play requests are ignored.
    bool m_MissionPlayLock = false;
    /// Values given to the three settings at the first tick.
    bool musicStartValue = true;
    bool soundStartValue = true;
    bool vibrationStartValue = true;

    // --- properties ----------------------------------------------------------------------------
    /// "Singleplayer", "Multiplayer", or "" (no mode yet).
    const std::string& ChosenSceneMode() const { return _chosenSceneMode; }
    void SetChosenSceneMode(std::string value) { _chosenSceneMode = std::move(value); }
    int32_t ChosenPlaygroundID() const { return _chosenPlaygroundID; }
    void SetChosenPlaygroundID(int32_t value) { _chosenPlaygroundID = value; }
    engine::SceneObject* Player() const { return _player.Get(); }
    void SetPlayer(engine::SceneObject* value) { _player = value; }
    bool MusicIsOn() const { return _musicIsOn; }
    /// A change starts the menu music (true) or stops the music source (false).
    void SetMusicIsOn(bool value);
    bool SoundIsOn() const { return _soundIsOn; }
    void SetSoundIsOn(bool value) { _soundIsOn = value; }
    bool VibrationIsOn() const { return _vibrationIsOn; }
    void SetVibrationIsOn(bool value) { _vibrationIsOn = value; }

    // --- operations ----------------------------------------------------------------------------
    /// Plays the chosen arena ("Level" + ChosenPlaygroundID) unless a play request runs.
    void Play();
    /// Plays the named scene unless a play request runs.
    void Play(std::string id);
    void PlayAgain() { Play(); }
    /// Advances ChosenPlaygroundID (wrapping to 0 past the last arena), then Play().
    void PlayNextPlayground();
    /// Loads the named screen 0.1 s later, replacing every loaded scene.
    void DisplayScreen(std::string id);
    void GameQuit();
    /// Gives the three settings their start values, once (the first tick, or the inventory's
    /// load if it comes first, so that the stored settings always win).
    void ApplyStartValues();

    // --- timed routines ------------------------------------------------------------------------
    /// Init action of the arena load job: keeps the controller of the play mode and runs its Init().
    engine::Routine SceneInit();
    /// Init action of the loading-screen job: hooks the loading bar to `processJob`'s progress.
    engine::Routine LoadingScreenPostAction(ProcessLoadJob& processJob);
    /// Builds the standard queue of load jobs for the scene `mode` and runs it.
    engine::Routine LoadScene(std::string mode);
    /// Finishes the current controller (if its arena is still loaded), then one frame.
    engine::Routine FinishScene();
    engine::Routine PlayMission(std::string mode);
    engine::Routine PlayDelayed(std::string id);

    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;

protected:
    /// Runs `routine` on `owner` and waits until it ends; it ends with its owner, so a controller
    /// destroyed meanwhile never runs on.
    static engine::Routine RunOn(engine::Component& owner, engine::Routine routine);

    bool m_duplicate = false;
    bool m_StartValuesApplied = false;

private:
    /// Subscribes to the progress events (settings loaded and wanted, chosen arena wanted).
    void SubscribeProgress();
    void UnsubscribeProgress();

    int m_SettingsLoadedHandler = 0;
    int m_SettingsWantedHandler = 0;
    int m_ChosenPlaygroundHandler = 0;
    std::string _chosenSceneMode;
    int32_t _chosenPlaygroundID = -1;
    engine::ObjectRef _player;
    bool _musicIsOn = false;
    bool _soundIsOn = false;
    bool _vibrationIsOn = false;
};

} // namespace game
