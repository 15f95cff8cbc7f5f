// A small headless world for the menu tests: a start-up scene with the director, the inventory
// and both catalogues, 36 fighter models and 6 arena previews as templates (each with its mesh on
// the first child), and helpers that build a tabbed carousel screen the way the menu scenes do.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/app/game.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"
#include "game/ui/toggle_tab_controller.h"
#include "support/harness.h"

#include <string>
#include <vector>

namespace menutest {

inline std::string ModelPath(int character, int style) {
    return "test/fighter" + std::to_string(character) + "_" + std::to_string(style);
}
inline std::string PreviewPath(int arena) {
    return "test/arena" + std::to_string(arena);
}
/// The tint each fighter model's mesh starts with.
inline engine::Vec4 ModelTint(int character) {
    return {0.2f + 0.05f * float(character), 0.6f, 0.9f, 1.0f};
}
inline engine::Vec4 ArenaColor(int arena) {
    return {0.9f, 0.3f + 0.1f * float(arena), 0.2f, 1.0f};
}
inline engine::Vec4 ArenaDark(int arena) {
    return {0.1f, 0.05f * float(arena), 0.1f, 1.0f};
}

inline void RegisterTemplates(engine::Engine& eng) {
    for (int c = 0; c < 9; ++c)
        for (int s = 0; s < 4; ++s)
            eng.GetTemplates().Register(ModelPath(c, s), [c](engine::SceneObject& root) {
                engine::SceneObject& mesh = root.GetEngine().CreateObject("Mesh", &root);
                mesh.AddComponent<engine::render::MeshRenderer>().GetMaterial().SetColor(ModelTint(c));
            });
    for (int a = 0; a < 6; ++a)
        eng.GetTemplates().Register(PreviewPath(a), [a](engine::SceneObject& root) {
            engine::SceneObject& mesh = root.GetEngine().CreateObject("Island", &root);
            mesh.AddComponent<engine::render::MeshRenderer>().GetMaterial().SetColor(ArenaColor(a));
            root.GetEngine().CreateObject("Water", &root);
        });
}

/// The start-up singletons. `seedStore` runs on the preference store before the inventory loads.
inline void BuildBoot(engine::Engine& eng) {
    eng.CreateObject("Game").AddComponent<game::Game>();
    auto& characters = eng.CreateObject("Characters").AddComponent<game::Characters>();
    std::vector<std::vector<std::string>*> arrays = {
        &characters.Bear,  &characters.Bull, &characters.Bunny, &characters.Ginger, &characters.Gorilla,
        &characters.Kitty, &characters.Leo,  &characters.Puppy, &characters.Ronny};
    for (int c = 0; c < 9; ++c)
        for (int s = 0; s < 4; ++s)
            arrays[c]->push_back(ModelPath(c, s));
    auto& playgrounds = eng.CreateObject("Playgrounds").AddComponent<game::Playgrounds>();
    for (int a = 0; a < 6; ++a) {
        playgrounds.templates.push_back(PreviewPath(a));
        playgrounds.materials.push_back(ArenaColor(a));
        playgrounds.materialsDark.push_back(ArenaDark(a));
    }
    eng.CreateObject("Inventory").AddComponent<game::Inventory>();
}

/// Widgets a carousel screen shares between its tabs.
struct SharedWidgets {
    engine::SceneObject* holder = nullptr;
    engine::ui::Button* previous = nullptr;
    engine::ui::Button* next = nullptr;
    engine::ui::Text* name = nullptr;
    engine::ui::Text* price = nullptr;
    engine::SceneObject* get = nullptr; // the buy or play button
    engine::SceneObject* check = nullptr;
    engine::SceneObject* lock = nullptr;
    engine::SceneObject* priceIcon = nullptr;
    engine::ui::Text* description = nullptr;
};

inline SharedWidgets BuildShared(engine::Engine& eng, engine::SceneObject& panel) {
    SharedWidgets w;
    w.holder = &eng.CreateObject("Holder");
    w.previous = &eng.CreateObject("Previous", &panel).AddComponent<engine::ui::Button>();
    w.next = &eng.CreateObject("Next", &panel).AddComponent<engine::ui::Button>();
    w.name = &eng.CreateObject("Name", &panel).AddComponent<engine::ui::Text>();
    w.price = &eng.CreateObject("Price", &panel).AddComponent<engine::ui::Text>();
    engine::SceneObject& getHolder = eng.CreateObject("GetHolder", &panel);
    w.get = &eng.CreateObject("Get", &getHolder);
    w.get->AddComponent<engine::ui::Button>();
    w.check = &eng.CreateObject("Check", &panel);
    w.lock = &eng.CreateObject("Lock", &panel);
    w.priceIcon = &eng.CreateObject("Icon", &w.price->Object());
    w.description = &eng.CreateObject("Description", &panel).AddComponent<engine::ui::Text>();
    return w;
}

/// One tab: a toggle of `group` with an image, a rectangle and the tab look; `on` selects it.
inline engine::SceneObject& BuildTab(engine::Engine& eng, engine::SceneObject& tabs, const std::string& name,
                                     engine::ui::ToggleGroup& group, bool on) {
    engine::SceneObject& tab = eng.CreateObject(name, &tabs);
    tab.AddComponent<engine::ui::RectTransform>().sizeDelta = {200.0f, 100.0f};
    tab.AddComponent<engine::ui::Image>();
    auto& toggle = tab.AddComponent<engine::ui::Toggle>();
    toggle.SetIsOnWithoutNotify(on);
    toggle.SetGroup(&group);
    tab.AddComponent<game::ToggleTabController>();
    return tab;
}

/// Binds a tab toggle the way the menu scenes do: the look first, then the carousel.
template <typename Carousel> void BindTab(engine::SceneObject& tab, Carousel& carousel) {
    auto* toggle = tab.GetComponent<engine::ui::Toggle>();
    auto* look = tab.GetComponent<game::ToggleTabController>();
    toggle->onValueChanged.AddListener([look, &carousel](bool) {
        look->OnValueChange(false);
        carousel.OnActiveStateChange();
    });
}

struct MenuWorld {
    MenuWorld() {
        RegisterTemplates(h.engine);
        h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) { BuildBoot(e); });
        h.Step();
    }
    game::Inventory& inventory() const { return *game::Inventory::Instance; }
    game::Characters& characters() const { return *game::Characters::Instance; }
    game::Game& director() const { return *game::Game::Instance; }
    /// Steps frames until `done` holds (at most `seconds` of 50 Hz frames).
    bool StepUntil(const std::function<bool()>& done, float seconds = 5.0f) {
        return h.StepUntil(done, static_cast<int>(seconds * 50.0f));
    }

    test::Harness h;
};

} // namespace menutest
