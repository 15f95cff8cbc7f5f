// Direct start of an arena scene: SceneInit, then loading screen, match start, unload, clean-up.
#include "game/app/standalone_game.h"

#include "engine/core/engine.h"
#include "game/app/load_jobs.h"
#include "game/app/scene.h"

namespace game {

void StandaloneGame::OnCreate() {
    Game::OnCreate();
    // This path does not apply the start values; nothing else may apply them later either.
    m_StartValuesApplied = true;
}

void StandaloneGame::OnFirstTick() {
    if (!m_duplicate)
        StartRoutine(StandaloneStart());
}

engine::Routine StandaloneGame::StandaloneStart() {
    if (!GetEngine().FindObjectOfType<game::Scene>())
        co_return;
    co_await LoadStandaloneScene();
}

engine::Routine StandaloneGame::LoadStandaloneScene() {
    using Job = LoadSceneJob;
    engine::Engine& eng = GetEngine();
    ProcessLoadJob processJob;
    co_await SceneInit();
    ProcessLoadJob::Queue queue;
    queue.push_back(std::make_unique<Job>(
        eng, LOADING_SCENE, engine::LoadMode::Additive, false, Job::LoadType::Load, false, 0.0f,
        [this, &processJob] { return LoadingScreenPostAction(processJob); }));
    queue.push_back(std::make_unique<MissionStartJob>(*this, 1.0f));
    queue.push_back(std::make_unique<Job>(eng, LOADING_SCENE, engine::LoadMode::Additive, true,
                                          Job::LoadType::Unload, false, 0.0f));
    queue.push_back(std::make_unique<LoadCleanupJob>(0.0f));
    co_await processJob.Execute(std::move(queue));
}

} // namespace game
