// The load jobs and their runner.
#include "game/app/load_jobs.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/app_tuning.h"
#include "game/app/scene.h"

namespace game {

// --- LoadSceneJob ---------------------------------------------------------------------------------

Game::LoadSceneJob::LoadSceneJob(engine::Engine& engine, Def def)
    : LoadJob(def.LoadProgressWeight), SceneName(std::move(def.SceneName)), LoadMode(def.LoadMode),
      LoadAsync(def.LoadAsync), Type(def.Type), SceneInitAction(std::move(def.SceneInitAction)),
      m_Engine(engine), m_MainScene(def.MainScene) {}

Game::LoadSceneJob::~LoadSceneJob() {
    // The event handlers capture this job, so one destroyed in the middle of its wait, for example
    // when the play request is cut short, must not leave them behind.
    Unsubscribe();
}

// An id of 0 means not subscribed. Clearing both ids makes a further call do nothing, which
// matters because the event handlers, the early end in Execute() and the destructor all come
// through here.
void Game::LoadSceneJob::Unsubscribe() {
    engine::SceneManager& scenes = m_Engine.Scenes();
    if (m_LoadedHandler)
        scenes.sceneLoaded.Remove(m_LoadedHandler);
    if (m_UnloadedHandler)
        scenes.sceneUnloaded.Remove(m_UnloadedHandler);
    m_LoadedHandler = m_UnloadedHandler = 0;
}

// The scene's name is not compared with SceneName: the first load event after subscribing
// completes the job, so the queue relies on no other load finishing meanwhile.
void Game::LoadSceneJob::SceneLoaded(engine::Scene& scene, engine::LoadMode) {
    isDone = true;
    // Done here, before the init action runs, because Game::SceneInit() decides by the active
    // scene whether to go on.
    if (m_MainScene)
        m_Engine.Scenes().SetActiveScene(&scene);
    Unsubscribe();
}

void Game::LoadSceneJob::SceneUnloaded(engine::Scene&) {
    isDone = true;
    Unsubscribe();
}

float Game::LoadSceneJob::CurrentProgress() const {
    // An asynchronous job follows its operation and reads 0 until there is one; a synchronous job
    // jumps from 0 to 1 when its event arrives.
    if (LoadAsync)
        return m_Operation ? m_Operation->Progress() : 0.0f;
    return isDone ? 1.0f : 0.0f;
}

engine::Routine Game::LoadSceneJob::Execute() {
    engine::SceneManager& scenes = m_Engine.Scenes();
    if (Type == LoadType::Load) {
        // Subscribed before the load is requested, so a load that completes within the request is
        // not missed.
        m_LoadedHandler = scenes.sceneLoaded.Add(
            [this](engine::Scene& scene, engine::LoadMode mode) { SceneLoaded(scene, mode); });
        if (LoadAsync)
            m_Operation = scenes.LoadAsync(SceneName, LoadMode);
        else if (scenes.IsRegistered(SceneName))
            scenes.Load(SceneName, LoadMode);
        else
            isDone = true; // nothing to wait for: the engine refuses the name (and logs it)
    } else {
        m_UnloadedHandler = scenes.sceneUnloaded.Add([this](engine::Scene& scene) { SceneUnloaded(scene); });
        m_Operation = scenes.UnloadAsync(SceneName);
    }
    // An operation the engine ended at once without loading or unloading anything (an unknown or
    // not loaded scene) raises no event; it counts as done so the play request cannot hang.
    if (m_Operation && m_Operation->IsDone() && !isDone) {
        isDone = true;
        Unsubscribe();
    }

    // Execution continues at least one frame after completion was seen: a job already done waits a
    // single frame, and one finishing later is noticed in the loop, which then waits once more.
    // The scene's objects thus get a frame before the init action looks for them.
    bool done = isDone;
    co_await engine::NextFrame{};
    while (!done) {
        Setm_Progress(CurrentProgress());
        done = isDone;
        co_await engine::NextFrame{};
    }
    // Reports once more after the loop, so a job that was done at once and skipped the loop still
    // moves the bar.
    Setm_Progress(CurrentProgress());
    if (SceneInitAction)
        co_await SceneInitAction();
}

// --- MissionStartJob ------------------------------------------------------------------------------

engine::Routine Game::MissionStartJob::Execute() {
    // Both ends of the range are reported even when there is no director or controller to start,
    // so the bar advances by this job's share either way.
    Setm_Progress(0.0f);
    if (Game* director = m_Game.Get())
        if (game::Scene* controller = director->Scene.Get())
            co_await RunOn(*controller, controller->StartScene());
    Setm_Progress(1.0f);
    co_await engine::NextFrame{};
}

// --- LoadCleanupJob -------------------------------------------------------------------------------

engine::Routine Game::LoadCleanupJob::Execute() {
    // Memory is released as objects die, so there is no collector to run and no asset sweep to
    // wait for; the frames stay so the queue takes as long as on a collecting runtime and the
    // release of the old scene never lands in the frame that shows the new one.
    for (int frame = 0; frame < app_tuning::kCleanupFrames; ++frame)
        co_await engine::NextFrame{};
}

// --- ProcessLoadJob -------------------------------------------------------------------------------

void Game::ProcessLoadJob::SetProgress(float progress) {
    // Maps a job's own 0 to 1 onto its share of the whole bar. Nothing is reported until the
    // loading screen has set Progress.
    if (Progress)
        Progress(m_CompletedProgress + m_JobProgressPart * progress);
}

engine::Routine Game::ProcessLoadJob::Execute(Queue jobQueue) {
    const size_t count = jobQueue.size();
    float sum = 0.0f;
    for (const auto& job : jobQueue)
        sum += job->LoadProgressWeight;
    // Share of the bar per unit of weight. With weights 1, 2 and 1 it is 0.25: the second job
    // covers 0.25 to 0.75 and shows 0.5 when half done. If all weights are 0, the bar stays at 0
    // instead of dividing by zero.
    m_OneProgressPart = sum > 0.0f ? 1.0f / sum : 0.0f;
    for (size_t i = 0; i < count; ++i) {
        // Takes ownership out of the queue, so each job is destroyed, and its handlers removed,
        // before the next one starts.
        std::unique_ptr<LoadJob> job = std::move(jobQueue.front());
        jobQueue.pop_front();
        m_JobProgressPart = m_OneProgressPart * job->LoadProgressWeight;
        job->Progress = [this](float progress) { SetProgress(progress); };
        co_await job->Execute();
        // Adds the full share even if the job never reported, so the next one starts from the
        // right place.
        m_CompletedProgress += m_JobProgressPart;
    }
}

// --- The queue ---------------------------------------------------------------------------------

Game::ProcessLoadJob::Queue BuildLoadQueue(Game& game, Game::ProcessLoadJob& processJob,
                                           const LoadQueueDef& def) {
    using Job = Game::LoadSceneJob;
    engine::Engine& eng = game.GetEngine();
    Game::ProcessLoadJob::Queue queue;
    queue.push_back(std::make_unique<Job>(eng, Job::Def{.SceneName = Game::LOADING_SCENE,
                                                        .LoadMode = def.LoadingMode,
                                                        .SceneInitAction = [&game, &processJob] {
                                                            // Both are captured by reference, so the director
                                                            // and processJob must outlive the queue.
                                                            return game.LoadingScreenPostAction(processJob);
                                                        }}));
    // Without an arena name the queue goes from the loading screen straight to the mission start.
    // The arena is added beside the loading screen, which stays up while it loads.
    if (def.ArenaScene)
        queue.push_back(
            std::make_unique<Job>(eng, Job::Def{.SceneName = *def.ArenaScene,
                                                .LoadMode = engine::LoadMode::Additive,
                                                .LoadAsync = true,
                                                .MainScene = true,
                                                .LoadProgressWeight = 2.0f,
                                                .SceneInitAction = [&game] { return game.SceneInit(); }}));
    // Must follow the arena job, whose init action sets the controller that this job starts.
    queue.push_back(std::make_unique<Game::MissionStartJob>(game, 1.0f));
    // Unloading ignores LoadMode; LoadAsync is what makes the progress follow the unload
    // operation.
    queue.push_back(std::make_unique<Job>(eng, Job::Def{.SceneName = Game::LOADING_SCENE,
                                                        .LoadMode = engine::LoadMode::Additive,
                                                        .LoadAsync = true,
                                                        .Type = Job::LoadType::Unload}));
    // Weight 0 keeps the clean-up frames out of the bar, which by then has no screen to show it.
    queue.push_back(std::make_unique<Game::LoadCleanupJob>(0.0f));
    return queue;
}

} // namespace game
