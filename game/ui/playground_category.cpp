// Arena carousel with XP locks, and the lock-free arena preview.
#include "game/ui/playground_category.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/app/game.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"
#include "game/ui/carousel_math.h"
#include "game/ui/ui_tuning.h"

#include <iterator>
#include <span>

namespace game {

// --- carousel -------------------------------------------------------------------------------------

namespace {

Playgrounds* Catalogue() {
    return Playgrounds::Instance.Get();
}

/// Uniform preview scales by arena ID, in the carousel and in PlaygroundCanvas.
constexpr float kCarouselScales[] = {0.04f, 0.025f, 0.025f, 0.035f, 0.025f, 0.03f};
constexpr float kCanvasScales[] = {0.1f, 0.06f, 0.06f, 0.08f, 0.06f, 0.07f};

/// The scale of arena `index`; arena 0's for any other index.
float ScaleOf(std::span<const float> scales, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(scales.size()) ? scales[index] : scales[0];
}

// Guards each read of kThresholds, which has no fallback of its own: with six entries, 0 to 5 pass
// while -1 and 6 fail.
bool Known(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(std::size(PlaygroundCategory::kThresholds));
}

/// XP thresholds instead of prices; an arena shown unlocked becomes the arena to play.
class XpLock final : public CarouselPolicy {
public:
    std::optional<int32_t> StartIndex() const override {
        return Game::Instance ? std::optional(Game::Instance->ChosenPlaygroundID()) : std::nullopt;
    }
    // Runs for locked arenas too, and for those it changes nothing: stepping past a locked arena
    // keeps the earlier choice. For an unlocked one, Game and the catalogue must both get the
    // index, because PlaygroundCanvas reads its first ID from Game and its first template from the
    // catalogue.
    void Select(int32_t index, bool owned) override {
        if (!owned)
            return;
        if (Game::Instance)
            Game::Instance->SetChosenPlaygroundID(index);
        if (Catalogue())
            Catalogue()->templateId = index;
    }
    /// Unlocks the arena first when the XP total is above its threshold.
    bool IsOwned(int32_t index) override {
        // The order matters: Known() has to pass before the threshold is read as an argument, or
        // an unknown index would read past the array. Without an inventory the arena counts as
        // locked.
        return Known(index) && Inventory::Instance &&
               Inventory::Instance->IsPlaygroundAvailable(index, PlaygroundCategory::kThresholds[index]);
    }
    // Price and action exclude each other: a locked arena shows its progress, an unlocked one its
    // button. With 150 XP, arena 1 reads "150 / 200 XP". The text is filled in for an unlocked
    // arena as well, but priceShown keeps it hidden. A missing inventory counts as 0 XP.
    CarouselOffer Offer(int32_t index, bool owned) const override {
        CarouselOffer offer;
        if (Known(index)) {
            const int32_t xp = Inventory::Instance ? Inventory::Instance->XP() : 0;
            offer.price =
                std::to_string(xp) + " / " + std::to_string(PlaygroundCategory::kThresholds[index]) + " XP";
        }
        offer.priceShown = !owned;
        offer.actionShown = owned;
        return offer;
    }
    /// The arena's own material colour, or its dark one.
    std::optional<engine::Vec4> Color(int32_t index, bool owned, const engine::Vec4&) const override {
        const Playgrounds* catalogue = Catalogue();
        if (!catalogue)
            return std::nullopt;
        // The index is checked against the list picked here, so the bright and dark lists may
        // differ in length. Without a matching entry the result is nullopt, not a made-up colour.
        const auto& colors = owned ? catalogue->materials : catalogue->materialsDark;
        if (index < 0 || index >= static_cast<int32_t>(colors.size()))
            return std::nullopt;
        return colors[index];
    }
    /// An unlocked arena needs no payment; no button is bound to it.
    bool Sell(int32_t) override { return true; }
};

// Scales go by position in the list, so the catalogue's order has to be the arena ID order that
// kCarouselScales uses. Without a catalogue the carousel gets an empty list.
std::vector<CarouselItem> Arenas() {
    if (!Catalogue())
        return {};
    std::vector<CarouselItem> items = ListItems(Catalogue()->GetPlaygrounds(), Playgrounds::playgroundNames);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].scale = PlaygroundCategory::GetDisplaySize(static_cast<int32_t>(i));
    return items;
}

} // namespace

float PlaygroundCategory::GetDisplaySize(int32_t index) {
    return ScaleOf(kCarouselScales, index);
}

// Arenas is handed over as a function, not called, so constructing the component does not read the
// catalogue.
PlaygroundCategory::PlaygroundCategory()
    : Carousel({Arenas, {}}, std::make_unique<XpLock>(), CarouselStand::ArenaPreview) {}

void PlaygroundCategory::OnActiveStateChange() {
    engine::LogInfo(Describe() + " OnActiveStateChange()");
    Carousel::OnActiveStateChange();
}

// --- plain preview --------------------------------------------------------------------------------

float PlaygroundCanvas::GetDisplaySize(int32_t index) {
    // Arena 3 gets 0.08 here against 0.035 in the carousel; an index such as 9 falls back to arena
    // 0's 0.1.
    return ScaleOf(kCanvasScales, index);
}

void PlaygroundCanvas::OnFirstTick() {
    playgrounds = Playgrounds::Instance;
    id = Game::Instance ? Game::Instance->ChosenPlaygroundID() : 0;
    // The first template comes from the catalogue, while Place() takes colour and scale from id,
    // so both must stand for the same arena.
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
    // An empty or missing catalogue ends the step here, so the carousel arithmetic never gets a
    // count of zero and the chosen arena stays as it was.
    const int32_t count = playgrounds ? static_cast<int32_t>(playgrounds->playgrounds.size()) : 0;
    if (count == 0)
        return;
    id = direction > 0 ? carousel::StepNext(id, count) : carousel::StepPrevious(id, count);
    ButtonSfx();
    if (Game::Instance)
        Game::Instance->SetChosenPlaygroundID(id);
    Swap();
}

// Shows the arena of the current id, which Step() must have set beforehand. The template list is
// copied from the catalogue on each swap, so the range check below runs against its present
// contents.
void PlaygroundCanvas::Swap() {
    Playgrounds* catalogue = playgrounds.Get();
    if (!catalogue)
        return;
    templates = catalogue->templates;
    // The old preview is destroyed at once, since the new one is placed at the same spot. Clearing
    // the reference before the range check means an id without a template leaves no preview and
    // keeps templateId.
    if (engine::SceneObject* old = instance.Get())
        GetEngine().DestroyImmediate(*old);
    instance = nullptr;
    if (id < 0 || id >= static_cast<int32_t>(templates.size()))
        return;
    templateName = templates[id];
    engine::LogDebug("Arena preview shown: " + templateName);
    instance = GetEngine().Instantiate(templates[id]);
    if (engine::SceneObject* preview = instance.Get())
        Place(*preview);
    catalogue->templateId = id;
}

// Relies on the order of the template's children: child 0 carries the renderer to colour, child 1
// is switched off. A missing child, renderer or material entry skips only its own step; position,
// pitch and scale are still set.
void PlaygroundCanvas::Place(engine::SceneObject& preview) {
    preview.SetPosition(engine::Vec3(0.0f));
    preview.SetEulerAngles({ui_tuning::kPreviewPitch, 0.0f, 0.0f});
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
