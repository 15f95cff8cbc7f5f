// Arena carousel with XP locks, and the lock-free arena preview.
#include "game/ui/playground_category.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/app/game.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"
#include "game/ui/carousel_math.h"

#include <iterator>

namespace game {

// --- carousel -------------------------------------------------------------------------------------

void PlaygroundCategory::OnCreate() {
    names.assign(Playgrounds::playgroundNames.begin(), Playgrounds::playgroundNames.end());
    prices.assign(std::begin(kThresholds), std::end(kThresholds));
}

void PlaygroundCategory::Initialize() {
    if (Playgrounds::Instance)
        InitializeItems(Playgrounds::Instance->GetPlaygrounds());
    PlaygroundCategoryBase::Initialize();
    UpdateData();
    SpawnLatest();
}

void PlaygroundCategory::CheckInventory() {
    const bool known = itemIndex >= 0 && itemIndex < static_cast<int32_t>(prices.size());
    isBought = known && Inventory::Instance &&
               Inventory::Instance->IsPlaygroundAvailable(itemIndex, prices[itemIndex]);
    PlaygroundCategoryBase::CheckInventory();
}

// --- plain preview --------------------------------------------------------------------------------

float PlaygroundCanvas::GetDisplaySize(int32_t index) {
    switch (index) {
    case 1:
    case 2:
    case 4:
        return 0.06f;
    case 3:
        return 0.08f;
    case 5:
        return 0.07f;
    default:
        return 0.1f;
    }
}

void PlaygroundCanvas::OnFirstTick() {
    playgrounds = Playgrounds::Instance;
    id = Game::Instance ? Game::Instance->ChosenPlaygroundID() : 0;
    const Template path = playgrounds ? playgrounds->GetLastSetTemplate() : Template{};
    instance = path.empty() ? nullptr : GetEngine().Instantiate(path);
    if (engine::SceneObject* preview = instance.Get())
        Place(*preview);
}

void PlaygroundCanvas::Next() {
    Step(+1);
}

void PlaygroundCanvas::Previous() {
    Step(-1);
}

void PlaygroundCanvas::Step(int direction) {
    if (isSpawning)
        return;
    const int32_t count = playgrounds ? static_cast<int32_t>(playgrounds->playgrounds.size()) : 0;
    if (count == 0)
        return;
    id = direction > 0 ? carousel::StepNext(id, count) : carousel::StepPrevious(id, count);
    ButtonSfx();
    if (Game::Instance)
        Game::Instance->SetChosenPlaygroundID(id);
    Swap();
}

void PlaygroundCanvas::Swap() {
    Playgrounds* catalogue = playgrounds.Get();
    if (!catalogue)
        return;
    templates = catalogue->templates;
    if (engine::SceneObject* old = instance.Get())
        GetEngine().DestroyImmediate(*old);
    instance = nullptr;
    if (id < 0 || id >= static_cast<int32_t>(templates.size()))
        return;
    templateName = templates[id];
    engine::LogInfo(templateName);
    instance = GetEngine().Instantiate(templates[id]);
    if (engine::SceneObject* preview = instance.Get())
        Place(*preview);
    catalogue->templateId = id;
}

void PlaygroundCanvas::Place(engine::SceneObject& preview) {
    preview.SetPosition(engine::Vec3(0.0f));
    preview.SetEulerAngles({PlaygroundCategoryBase::kPreviewPitch, 0.0f, 0.0f});
    if (engine::SceneObject* hidden = preview.Child(1))
        hidden->SetActive(false);
    if (engine::SceneObject* shown = preview.Child(0))
        if (auto* renderer = shown->GetComponent<engine::render::MeshRenderer>())
            if (playgrounds && id >= 0 && id < static_cast<int32_t>(playgrounds->materials.size()))
                renderer->GetMaterial().SetColor(engine::render::Material::kColor,
                                                 playgrounds->materials[id]);
    preview.SetLocalScale(engine::Vec3(GetDisplaySize(id)));
}

} // namespace game
