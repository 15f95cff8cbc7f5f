// Direct start of an arena scene: single-player in that arena, SceneInit, then loading screen,
// match start, unload, clean-up.
#include "game/app/standalone_game.h"

#include "engine/core/engine.h"
#include "game/app/load_jobs.h"
#include "game/app/scene.h"

#include <algorithm>
#include <string>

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
    engine::Engine& eng = GetEngine();
    if (!eng.FindObjectOfType<game::Scene>())
        co_return;
    // An arena opened directly is a single-player match in that arena: bots get their nicknames,
    // the idle multiplayer controller is removed, and "play again" replays the same arena.
    if (ChosenSceneMode().empty())
        SetChosenSceneMode(SINGLEPLAYER_SCENE);
    if (const engine::Scene* active = eng.Scenes().ActiveScene()) {
        const std::string& name = active->Name();
        const std::string prefix = kLevelPrefix;
        if (name.size() > prefix.size() && name.size() <= prefix.size() + 3 &&
            name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            SetChosenPlaygroundID(std::stoi(name.substr(prefix.size())));
    }
    co_await LoadStandaloneScene();
}

engine::Routine StandaloneGame::LoadStandaloneScene() {
    ProcessLoadJob processJob;
    co_await SceneInit();
    // Built apart from the co_await (see Game::LoadScene).
    ProcessLoadJob::Queue queue =
        BuildLoadQueue(*this, processJob, {.LoadingMode = engine::LoadMode::Additive});
    co_await processJob.Execute(std::move(queue));
}

} // namespace game
