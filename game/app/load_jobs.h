// The load jobs behind the loading screen. A ProcessLoadJob runs a FIFO queue of jobs one after
// another and turns each job's own 0..1 progress into its weighted share of one progress value:
// with weights w_i and one part p = 1 / sum(w), job k reports completed + p * w_k * progress.
// BuildLoadQueue makes the one queue both start paths run (the arena load is optional).
#pragma once

#include "engine/core/scenes.h"
#include "game/app/game.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
class AsyncOperation;
} // namespace engine

namespace game {

class Game::LoadJob {
public:
    using ProgressDelegate = std::function<void(float)>;

    explicit LoadJob(float loadProgressWeight) : LoadProgressWeight(loadProgressWeight) {}
    virtual ~LoadJob() = default;
    LoadJob(const LoadJob&) = delete;
    LoadJob& operator=(const LoadJob&) = delete;

    /// The job's work.
    virtual engine::Routine Execute() = 0;
    /// Reports the job's own progress (0..1) to Progress, if set.
    void Setm_Progress(float value) {
        if (Progress)
            Progress(value);
    }

    /// Where the job reports its progress; set by the runner.
    ProgressDelegate Progress;
    /// The job's share of the whole bar, relative to the other jobs' weights.
    float LoadProgressWeight;
};

/// Loads or unloads one scene, reports its progress, then runs the init action.
class Game::LoadSceneJob : public Game::LoadJob {
public:
    enum class LoadType { Load = 0, Unload = 1 };
    using InitAction = std::function<engine::Routine()>;

    /// What the job does, fields in the order designated initialisers name them; unset fields keep
    /// their defaults, so a job reads as the choices that differ:
    /// {.SceneName = "Loading", .LoadAsync = true, .Type = LoadType::Unload}.
    struct Def {
        std::string SceneName;
        /// Replace: every loaded scene goes (persistent objects stay); additive: added beside them.
        engine::LoadMode LoadMode = engine::LoadMode::Replace;
        /// Load through an asynchronous operation that reports its progress (unloads always are).
        bool LoadAsync = false;
        LoadType Type = LoadType::Load;
        /// Make the loaded scene the active scene.
        bool MainScene = false;
        /// The job's share of the whole bar, relative to the other jobs' weights.
        float LoadProgressWeight = 0.0f;
        /// Run after the scene is loaded; none by default.
        InitAction SceneInitAction;
    };

    LoadSceneJob(engine::Engine& engine, Def def);
    ~LoadSceneJob() override;

    engine::Routine Execute() override;
    /// The operation's progress when asynchronous; otherwise 1 once done, 0 before.
    float CurrentProgress() const;
    bool IsDone() const { return isDone; }

    std::string SceneName;
    engine::LoadMode LoadMode;
    bool LoadAsync;
    LoadType Type;
    InitAction SceneInitAction;

private:
    void SceneLoaded(engine::Scene& scene, engine::LoadMode mode);
    void SceneUnloaded(engine::Scene& scene);
    void Unsubscribe();

    engine::Engine& m_Engine;
    bool m_MainScene;
    std::shared_ptr<const engine::AsyncOperation> m_Operation;
    bool isDone = false;
    int m_LoadedHandler = 0;
    int m_UnloadedHandler = 0;
};

/// Starts the match: runs the current controller's StartScene().
class Game::MissionStartJob : public Game::LoadJob {
public:
    MissionStartJob(Game& game, float loadProgressWeight) : LoadJob(loadProgressWeight), m_Game(game) {}
    engine::Routine Execute() override;

private:
    engine::Ref<Game> m_Game;
};

/// Spreads the release of what the last scene left behind over a few frames.
class Game::LoadCleanupJob : public Game::LoadJob {
public:
    explicit LoadCleanupJob(float loadProgressWeight) : LoadJob(loadProgressWeight) {}
    engine::Routine Execute() override;
};

/// Runs a queue of jobs in order and reports the overall progress.
class Game::ProcessLoadJob {
public:
    using ProgressDelegate = std::function<void(float)>;
    using Queue = std::deque<std::unique_ptr<LoadJob>>;

    /// Runs every job of the queue in order, each after the previous one ended.
    engine::Routine Execute(Queue jobQueue);
    /// Reports m_CompletedProgress + m_JobProgressPart * progress to Progress, if set.
    void SetProgress(float progress);

    /// Receives the overall progress; none until the loading screen hooks it.
    ProgressDelegate Progress;
    float m_CompletedProgress = 0.0f;
    float m_OneProgressPart = 0.0f;
    float m_JobProgressPart = 0.0f;
};

/// What BuildLoadQueue puts around the loading screen.
struct LoadQueueDef {
    /// Replace for a play request (the menu goes); additive beside an arena opened directly.
    engine::LoadMode LoadingMode = engine::LoadMode::Replace;
    /// The arena to load behind the loading screen; none when it is already loaded.
    std::optional<std::string> ArenaScene;
};

/// The queue both start paths run through `processJob`: "Loading" in def.LoadingMode (weight 0,
/// its init action hooks the bar to `processJob`), then, when def.ArenaScene is given, that arena
/// added asynchronously, made active and initialised by game.SceneInit() (weight 2), then the
/// match start (weight 1), the unload of "Loading" and the clean-up (weight 0 each). The jobs refer
/// to `game` and `processJob`, which must outlive the queue's run.
Game::ProcessLoadJob::Queue BuildLoadQueue(Game& game, Game::ProcessLoadJob& processJob,
                                           const LoadQueueDef& def);

} // namespace game
