// The app director: singleton set-up, settings, play requests and the routines that lead from a
// play request to a loaded arena.
#include "game/app/game.h"
#include "game/app/play_mode.h"
#include "game/base/singleton.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/app_tuning.h"
#include "game/app/load_jobs.h"
#include "game/app/loading_gui_screen.h"
#include "game/app/scene.h"
#include "game/app/sound_manager.h"
#include "game/progression/playgrounds.h"
#include "game/progression/progress_events.h"

namespace game {

void Game::OnCreate() {
    // A second Game returns before it subscribes, so its handler ids stay 0 and the other
    // callbacks skip their work through m_duplicate.
    m_duplicate = !ClaimSingleton(*this);
    if (m_duplicate)
        return;
    // The ID is -1 until here; Play() would build "Level-1" from it.
    SetChosenPlaygroundID(0);
    SubscribeProgress();
}

void Game::OnFirstTick() {
    if (!m_duplicate)
        ApplyStartValues();
}

void Game::OnDestroy() {
    if (!m_duplicate)
        UnsubscribeProgress();
    ReleaseSingleton(*this);
}

void Game::SubscribeProgress() {
    ProgressEvents& events = ProgressEvents::Of(GetEngine());
    m_SettingsLoadedHandler = events.SettingsLoaded.Add([this](const Settings& stored) {
        // Runs before the stored values are set, so the start values are used up and the first
        // tick cannot overwrite what was stored. If the stored music setting is off, the music is
        // switched on here and off again by the next line.
        ApplyStartValues();
        SetMusicIsOn(stored.musicIsOn);
        SetSoundIsOn(stored.soundIsOn);
        SetVibrationIsOn(stored.vibrationIsOn);
    });
    // The asker passes an empty or filled optional by reference and this handler overwrites it
    // with the current settings, so the answer is there as soon as the event call returns.
    m_SettingsWantedHandler = events.SettingsWanted.Add([this](std::optional<Settings>& settings) {
        settings =
            Settings{.musicIsOn = MusicIsOn(), .soundIsOn = SoundIsOn(), .vibrationIsOn = VibrationIsOn()};
    });
    m_ChosenPlaygroundHandler =
        events.ChosenPlaygroundWanted.Add([this](std::optional<int32_t>& id) { id = ChosenPlaygroundID(); });
}

void Game::UnsubscribeProgress() {
    // The handlers capture this component, so they have to go before it does. When the event
    // system no longer exists there is nothing to remove, and only the ids are cleared.
    if (ProgressEvents* events = GetEngine().GetSystem<ProgressEvents>()) {
        events->SettingsLoaded.Remove(m_SettingsLoadedHandler);
        events->SettingsWanted.Remove(m_SettingsWantedHandler);
        events->ChosenPlaygroundWanted.Remove(m_ChosenPlaygroundHandler);
    }
    m_SettingsLoadedHandler = m_SettingsWantedHandler = m_ChosenPlaygroundHandler = 0;
}

void Game::ApplyStartValues() {
    if (m_StartValuesApplied)
        return;
    m_StartValuesApplied = true;
    SetMusicIsOn(musicStartValue);
    SetSoundIsOn(soundStartValue);
    SetVibrationIsOn(vibrationStartValue);
}

void Game::SetMusicIsOn(bool value) {
    // Music starts out as off, so a start value of true counts as a change and starts the menu
    // music, while false returns here without touching the sound manager.
    if (value == _musicIsOn)
        return;
    // Stored before the sound manager is looked up, so the setting holds even when there is no
    // manager to act on it.
    _musicIsOn = value;
    if (!SoundManager::Instance)
        return;
    if (value)
        SoundManager::Instance->PlayMenu();
    else
        SoundManager::Instance->StopMenu();
}

// --- play requests --------------------------------------------------------------------------------

void Game::Play() {
    // With arena 3 chosen this plays the scene "Level3"; the lock is checked in the overload that
    // takes the name.
    Play(kLevelPrefix + std::to_string(ChosenPlaygroundID()));
}

void Game::Play(std::string id) {
    if (m_MissionPlayLock)
        return;
    // Taken before the routine starts, so a request made while it is already running finds the
    // lock set. PlayMission() releases it.
    m_MissionPlayLock = true;
    StartRoutine(PlayMission(std::move(id)));
}

void Game::PlayNextPlayground() {
    // The arena count comes from the loaded Playgrounds component if there is one, otherwise from
    // the static list of names.
    const int32_t count = Playgrounds::Instance
                              ? static_cast<int32_t>(Playgrounds::Instance->playgrounds.size())
                              : static_cast<int32_t>(Playgrounds::playgroundNames.size());
    int32_t next = ChosenPlaygroundID() + 1;
    // With 4 arenas, ID 3 gives 4, which is past the last index 3, so the choice wraps to 0. A
    // count of 0 also ends at 0.
    if (next > count - 1)
        next = 0;
    SetChosenPlaygroundID(next);
    Play();
}

void Game::DisplayScreen(std::string id) {
    StartRoutine(PlayDelayed(std::move(id)));
}

void Game::GameQuit() {
    GetEngine().Quit();
}

// --- routines -------------------------------------------------------------------------------------

engine::Routine Game::RunOn(engine::Component& owner, engine::Routine routine) {
    // The routine belongs to the owner, not to the caller, so destroying the owner ends it. It may
    // already be over when StartRoutine() returns, so the handle is awaited only while it still
    // runs.
    const engine::RoutineHandle handle = owner.StartRoutine(std::move(routine));
    if (owner.IsRunning(handle))
        co_await handle;
}

engine::Routine Game::PlayMission(std::string mode) {
    // The old controller has to finish before LoadScene() starts, because the first load job may
    // replace the scene it lives in. The lock opens only after the last job of the queue, clean-up
    // frames included.
    co_await FinishScene();
    co_await LoadScene(std::move(mode));
    m_MissionPlayLock = false;
}

engine::Routine Game::FinishScene() {
    // The reference is empty before the first arena and after the controller is gone; then only
    // the one-frame wait remains.
    if (game::Scene* controller = Scene.Get())
        co_await RunOn(*controller, controller->FinishScene());
    co_await engine::NextFrame{};
}

engine::Routine Game::PlayDelayed(std::string id) {
    co_await engine::WaitSeconds(app_tuning::kScreenDelay);
    GetEngine().Scenes().Load(id, engine::LoadMode::Replace);
}

engine::Routine Game::LoadingScreenPostAction(ProcessLoadJob& processJob) {
    co_await engine::NextFrame{};
    LoadingGuiScreen* screen = GetEngine().FindObjectOfType<LoadingGuiScreen>();
    // Without the screen, processJob.Progress stays unset, so the jobs report to nobody, but the
    // queue still goes on to load the arena.
    if (!screen) {
        engine::LogError("LoadingGuiScreen object is missing in LoadingScene.");
        co_return;
    }
    // The screen goes away with the "Loading" scene while the last jobs still report.
    processJob.Progress = [target = engine::Ref<LoadingGuiScreen>(screen)](float progress) {
        if (LoadingGuiScreen* s = target.Get())
            s->SetLoadingProgress(progress);
    };
}

engine::Routine Game::SceneInit() {
    co_await engine::NextFrame{};
    engine::Engine& eng = GetEngine();
    const engine::Scene* active = eng.Scenes().ActiveScene();
    // The routine ends before Scene is set again, so the reference keeps whatever it held before.
    if (active && active->Name() == SEARCHING_PLAYERS) {
        engine::LogInfo(Object().Name() + " scene init skipped during the network start phase");
        co_return;
    }
    // An arena's holder object can carry one controller per play mode; those of other modes are
    // removed here. If the chosen mode has no known name, such as the empty string, none is
    // removed.
    if (const std::optional<PlayMode> mode = PlayModeNamed(ChosenSceneMode()))
        if (engine::SceneObject* holder = eng.FindObject(kSceneObjectName))
            for (game::Scene* controller : holder->GetComponents<game::Scene>())
                if (controller->Mode() != *mode)
                    eng.DestroyImmediate(*controller);

    // Looked up after the removal, which is immediate, so the search cannot return a controller of
    // the wrong mode. MissionStartJob later starts the scene through this reference.
    Scene = eng.FindObjectOfType<game::Scene>();
    game::Scene* controller = Scene.Get();
    if (!controller) {
        engine::LogError("Scene object is missing in scene");
        co_return;
    }
    co_await RunOn(*controller, controller->Init());
}

engine::Routine Game::LoadScene(std::string mode) {
    // Lives in this routine's frame until the whole queue has run; the jobs' callbacks hold
    // references to it.
    ProcessLoadJob processJob;
    // Built apart from the co_await: GCC 12 destroys an aggregate temporary in a co_await
    // expression twice.
    ProcessLoadJob::Queue queue = BuildLoadQueue(*this, processJob, {.ArenaScene = std::move(mode)});
    co_await processJob.Execute(std::move(queue));
}

} // namespace game
