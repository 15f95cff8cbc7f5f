// A small headless world for the director's tests: a start-up scene holding a Game, a "Loading"
// scene with a loading screen and bar, and arena scenes "Level0".."Level5" whose "Scene" object
// carries two recording controllers, one per play mode.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/loading_bar.h"
#include "game/app/game.h"
#include "game/app/loading_gui_screen.h"
#include "game/app/scene.h"
#include "support/harness.h"

#include <string>
#include <vector>

namespace apptest {

/// Journal of controller calls: "<TypeName>.<step>@<active scene>".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class RecordingController : public game::Scene {
public:
    engine::Routine Init() override {
        Note("Init");
        co_await engine::NextFrame{};
    }
    engine::Routine StartScene() override {
        Note("StartScene");
        co_await engine::NextFrame{};
    }
    engine::Routine FinishScene() override {
        Note("FinishScene");
        co_await engine::NextFrame{};
    }

private:
    void Note(const char* step) {
        const engine::Scene* active = GetEngine().Scenes().ActiveScene();
        Journal().push_back(TypeName() + "." + step + "@" + (active ? active->Name() : std::string("-")));
    }
};

// Named like the controllers the director keeps or removes by play mode.
class SingleplayerScene : public RecordingController {
    game::PlayMode Mode() const override { return game::PlayMode::Singleplayer; }
};
class MultiplayerScene : public RecordingController {
    game::PlayMode Mode() const override { return game::PlayMode::Multiplayer; }
};

/// Builds the scenes; `withLoadingScreen` false leaves the "Loading" scene empty.
inline void RegisterScenes(engine::Engine& eng, bool withLoadingScreen = true) {
    eng.Scenes().Register(game::Game::LOADING_SCENE, [withLoadingScreen](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& screen = e.CreateObject("LoadingScreen");
        if (!withLoadingScreen)
            return;
        auto& bar = e.CreateObject("Bar", &screen).AddComponent<engine::ui::LoadingBar>();
        screen.AddComponent<game::LoadingGuiScreen>().LoadingBar = &bar;
    });
    for (int id = 0; id < 6; ++id)
        eng.Scenes().Register(game::Game::kLevelPrefix + std::to_string(id),
                              [](engine::Engine& e, engine::Scene&) {
                                  engine::SceneObject& holder = e.CreateObject(game::Game::kSceneObjectName);
                                  holder.AddComponent<SingleplayerScene>();
                                  holder.AddComponent<MultiplayerScene>();
                              });
    for (const char* menu : {game::Game::MAIN_SCENE, game::Game::SHOP_SCREEN, game::Game::SEARCHING_PLAYERS})
        eng.Scenes().Register(menu, [](engine::Engine&, engine::Scene&) {});
}

struct AppWorld {
    explicit AppWorld(bool withLoadingScreen = true) {
        Journal().clear();
        RegisterScenes(h.engine, withLoadingScreen);
        h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) {
            e.CreateObject("Game").AddComponent<game::Game>();
        });
        h.Step();
        game = game::Game::Instance.Get();
    }
    engine::Scene* Loaded(const std::string& name) const { return h.engine.Scenes().GetSceneByName(name); }
    game::LoadingGuiScreen* Screen() const { return h.engine.FindObjectOfType<game::LoadingGuiScreen>(); }
    /// Steps until the play request has ended; false if it never does.
    bool RunPlayRequest(int maxFrames = 200) {
        return h.StepUntil([this] { return !game->m_MissionPlayLock; }, maxFrames);
    }

    test::Harness h;
    game::Game* game = nullptr;
};

} // namespace apptest
