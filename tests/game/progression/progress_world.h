// A headless world for the progression tests: the start-up singletons the inventory talks to
// (Game, Characters with fake template names, Inventory, a HUD with its labels and boost icon) over
// a preference file of the test's own.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/app/hud_controller.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "support/harness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace progresstest {

namespace fs = std::filesystem;

/// A fresh folder per test for the preference file.
inline std::string PrefsPathForTest() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::temp_directory_path() / ("splash-progress-" + std::to_string(::getpid()) + "-" +
                                                      info->test_suite_name() + "-" + info->name());
    fs::create_directories(dir);
    return (dir / "prefs.json").string();
}

inline void FillCatalogue(game::Characters& c) {
    std::vector<std::string>* sets[] = {&c.Bear,  &c.Bull, &c.Bunny, &c.Ginger, &c.Gorilla,
                                        &c.Kitty, &c.Leo,  &c.Puppy, &c.Ronny};
    for (int id = 0; id < 9; ++id)
        for (int s = 0; s < 4; ++s)
            sets[id]->push_back(std::string("Characters/") + game::Characters::characterNames[id] + "_" +
                                game::Characters::skinNames[s]);
}

/// One run of the app over the preference file `path` (seeded into the store beforehand by the
/// caller through `seed`). The inventory is created before the director on purpose: the stored
/// settings must win whatever the order of the first ticks.
struct ProgressWorld {
    explicit ProgressWorld(const std::string& path, const std::function<void(engine::Prefs&)>& seed = {}) {
        h.engine.GetPrefs().Open(path);
        if (seed) {
            seed(h.engine.GetPrefs());
            h.engine.GetPrefs().Save();
        }
        h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) {
            e.CreateObject("Inventory").AddComponent<game::Inventory>();
            e.CreateObject("Game").AddComponent<game::Game>();
            FillCatalogue(e.CreateObject("Characters").AddComponent<game::Characters>());
            engine::SceneObject& hud = e.CreateObject("HUD");
            auto& controller = hud.AddComponent<game::HudController>();
            engine::SceneObject& panel = e.CreateObject("Panel", &hud);
            controller.hudHolder = &panel;
            controller.boostActive = &e.CreateObject("BoostOn", &panel);
            controller.boostInactive = &e.CreateObject("BoostOff", &panel);
            controller.coins = &e.CreateObject("Coins", &panel).AddComponent<engine::ui::Text>();
            controller.xp = &e.CreateObject("XP", &panel).AddComponent<engine::ui::Text>();
        });
        h.Step();
        inventory = game::Inventory::Instance.Get();
        hud = game::HudController::Instance.Get();
    }
    engine::Prefs& Prefs() { return h.engine.GetPrefs(); }
    std::string CoinsLabel() const { return hud->coins->GetText(); }
    std::string XPLabel() const { return hud->xp->GetText(); }
    bool BoostIconShown() const { return hud->boostActive->ActiveSelf(); }
    game::Characters& Catalogue() const { return *game::Characters::Instance; }

    test::Harness h;
    game::Inventory* inventory = nullptr;
    game::HudController* hud = nullptr;
};

/// The store as a fresh run would read it from the file.
inline engine::Prefs ReadBack(const std::string& path) {
    engine::Prefs prefs;
    prefs.Open(path);
    return prefs;
}

} // namespace progresstest
