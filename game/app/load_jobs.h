// The load jobs behind the loading screen. A ProcessLoadJob runs a FIFO queue of jobs one after
// another and turns each job's own 0..1 progress into its weighted share of one progress value:
// with weights w_i and one part p = 1 / sum(w), job k reports completed + p * w_k * progress.
#pragma once

#include "engine/core/scenes.h"
#include "game/app/game.h"

#include <deque>
#include <functional>
#include <memory>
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

    LoadSceneJob(engine::Engine& engine, std::string sceneName, engine::LoadMode loadMode, bool loadAsync,
                 LoadType type, bool mainScene, float loadProgressWeight, InitAction sceneInitAction = {});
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

} // namespace game
