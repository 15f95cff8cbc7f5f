// Arena carousel base: stepping, the delayed swap with the spin, the dark look of locked arenas.
#include "game/ui/playground_category_base.h"
#include "game/ui/carousel_steps.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"
#include "game/ui/carousel_parts.h"

namespace game {

using carousel::SpinFields;

namespace {
// Runs the arena carousel as one object that holds the item list, the current index, the preview
// instance and the spin state. A step goes through the shared carousel helpers; spawning then
// replaces the preview, refreshes the lock display, places the model and stores the choice. The
// frame tick turns the preview until the spin helper reports its end. Tab changes switch the whole
// between set up and emptied, and isBought decides between the locked and unlocked look.
Playgrounds* Catalogue() {
    return Playgrounds::Instance.Get();
}
} // namespace

float PlaygroundCategoryBase::GetDisplaySize(int32_t index) {
    switch (index) {
    case 1:
        return 0.025f;
    case 2:
        return 0.025f;
    case 3:
        return 0.035f;
    case 4:
        return 0.025f;
    case 5:
        return 0.03f;
    default:
        return 0.04f;
    }
}

// Buttons are bound here only when this tab is already selected; otherwise OnActiveStateChange
// does it when the tab is chosen.
void PlaygroundCategoryBase::OnFirstTick() {
    if (IsActiveOnInit())
        Initialize();
}

bool PlaygroundCategoryBase::IsActiveOnInit() {
    isActive = carousel::TabSelected(Object());
    return isActive;
}

void PlaygroundCategoryBase::OnActiveStateChange() {
    engine::LogInfo(Describe() + " OnActiveStateChange()");
    const bool now = carousel::TabSelected(Object());
    // Repeated notices with no real change stop here, so an active tab is not set up twice and an
    // inactive one is not reset twice.
    if (now == isActive)
        return;
    isActive = now;
    if (isActive)
        Initialize();
    else
        SoftReset();
}

void PlaygroundCategoryBase::Initialize() {
    carousel::Rebind(buttonNext, [this] { Next(); });
    carousel::Rebind(buttonPrevious, [this] { Previous(); });
}

void PlaygroundCategoryBase::Next() {
    Step(+1);
}

void PlaygroundCategoryBase::Previous() {
    Step(-1);
}

void PlaygroundCategoryBase::Step(int direction) {
    // The click sound is passed as a callback, so the shared helper decides when a step earns it.
    carousel::StepAndSwap(*this, direction, ItemCount(), [this] { ButtonSfx(); });
}

void PlaygroundCategoryBase::UpdateInstance() {
    carousel::BeginSwap(*this);
}

engine::Routine PlaygroundCategoryBase::In() {
    return carousel::SwapAfterDelay(*this);
}

void PlaygroundCategoryBase::SpawnInstance() {
    Saturate(true);
    if (engine::SceneObject* old = instance.Get())
        GetEngine().DestroyImmediate(*old);
    // Cleared first because SetInstantceToSpawn leaves instance alone for an index outside the
    // list; the result is then no preview instead of a stale reference.
    instance = nullptr;
    SetInstantceToSpawn();
    CheckInventory();
    SetInstancePosition();
}

// Takes the template from the catalogue, not from items, so it works before the item list is
// filled. Names, scale and colours still come from itemIndex, which UpdateData can load from Game
// beforehand.
void PlaygroundCategoryBase::SpawnLatest() {
    CreateInstance(Catalogue() ? Catalogue()->GetLastSetTemplate() : Template{});
    CheckInventory();
    SetInstancePosition();
}

void PlaygroundCategoryBase::SetInstantceToSpawn() {
    if (itemIndex >= 0 && itemIndex < ItemCount())
        CreateInstance(items[itemIndex]);
}

void PlaygroundCategoryBase::CreateInstance(const Template& path) {
    // An empty path means there is nothing to show and gives a null instance, which the placing
    // code accepts.
    instance = path.empty() ? nullptr : GetEngine().Instantiate(path);
}

void PlaygroundCategoryBase::SetInstancePosition() {
    if (engine::SceneObject* preview = instance.Get()) {
        // The preview stands 0.4 units above the origin along the up axis.
        preview->SetPosition(engine::Vec3(0.0f) + 0.4f * engine::kUp);
        preview->SetEulerAngles({kPreviewPitch, 0.0f, 0.0f});
        preview->SetLocalScale(engine::Vec3(GetDisplaySize(itemIndex)));
        preview->SetParent(presentationHolder.Get(), true);
        if (engine::SceneObject* hidden = preview->Child(1))
            hidden->SetActive(false);
        // The new model starts at heading 0; a yaw left from the previous one would make its first
        // spin frame jump.
        m_SpinYaw = 0.0f;
    }
    // Runs even without a preview, so the choice is stored by index and lock state alone.
    StoreData();
}

void PlaygroundCategoryBase::CheckInventory() {
    // The dark colour goes onto the current instance, so the new preview must exist before this
    // call. An unlocked arena is not recoloured here.
    if (!isBought)
        Saturate(false);
    UpdateUI(isBought);
}

void PlaygroundCategoryBase::UpdateUI(bool bought) {
    // Names and prices are separate lists that may differ in length, so each is checked on its
    // own; an index past one of them leaves that label's old text.
    const bool inRange = itemIndex >= 0;
    if (inRange && itemIndex < static_cast<int32_t>(names.size()))
        carousel::SetLabel(nameLabel, names[itemIndex]);
    if (inRange && itemIndex < static_cast<int32_t>(prices.size())) {
        // With 10 XP and a threshold of 200 the label reads "10 / 200"; without an Inventory the
        // XP counts as 0.
        const int32_t xp = Inventory::Instance ? Inventory::Instance->XP() : 0;
        carousel::SetLabel(priceLabel, std::to_string(xp) + " / " + std::to_string(prices[itemIndex]));
    }
    if (engine::ui::Text* label = priceLabel.Get())
        label->Object().SetActive(!bought);
    if (engine::SceneObject* icon = checkedIcon.Get())
        icon->SetActive(bought);
    if (engine::SceneObject* play = playButton.Get()) {
        // The object is switched before the trigger fires, so the trigger call sees the new active
        // state.
        play->SetActive(bought);
        carousel::FireShownTrigger(play);
    }
}

void PlaygroundCategoryBase::Saturate(bool flag) {
    engine::SceneObject* preview = instance.Get();
    // Child 0 is the model that takes the colour; child 1 is the one hidden on placing.
    engine::SceneObject* child = preview ? preview->Child(0) : nullptr;
    if (child)
        instanceRenderer = child->GetComponent<engine::render::MeshRenderer>();
    else
        engine::LogError("! " + Describe() + " renderer not found exception");
    engine::render::MeshRenderer* renderer = instanceRenderer.Get();
    Playgrounds* catalogue = Catalogue();
    if (!renderer || !catalogue)
        return;
    const auto& colors = flag ? catalogue->materials : catalogue->materialsDark;
    // An index with no entry in the chosen list leaves the material as it is.
    if (itemIndex >= 0 && itemIndex < static_cast<int32_t>(colors.size()))
        renderer->GetMaterial().SetColor(engine::render::Material::kColor, colors[itemIndex]);
}

void PlaygroundCategoryBase::UpdateData() {
    if (Game::Instance)
        itemIndex = Game::Instance->ChosenPlaygroundID();
}

void PlaygroundCategoryBase::StoreData() {
    // Browsing past a locked arena must not change the arena to play, so nothing is written for
    // it.
    if (!isBought)
        return;
    if (Game::Instance)
        Game::Instance->SetChosenPlaygroundID(itemIndex);
    if (Catalogue())
        Catalogue()->templateId = itemIndex;
}

void PlaygroundCategoryBase::OnGet() {
    // Shows the unlocked look directly, without consulting isBought; StoreData at the end still
    // does, so the choice is saved only if that flag is set.
    Saturate(true);
    UpdateUI(true);
    ButtonSfx();
    StoreData();
}

void PlaygroundCategoryBase::OnFrameTick() {
    if (!isActive || !canRotate)
        return;
    engine::SceneObject* preview = instance.Get();
    const SpinFields spin{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp};
    // A preview that has vanished ends the spin as well; otherwise canRotate and isSpawning would
    // stay set with nothing left to finish them.
    if (!preview || carousel::SpinTiltedModel(*preview, spin, m_SpinYaw, GetEngine().GetTime().DeltaTime(),
                                              engine::QuatFromEuler({kPreviewPitch, 0.0f, 0.0f})))
        OnRotatingEnd();
}

void PlaygroundCategoryBase::OnRotatingEnd() {
    canRotate = false;
    carousel::ResetSpin(SpinFields{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp});
    isSpawning = false;
}

// Empties the tab when it is left: the preview goes at once, the index returns to 0 and the name
// becomes a placeholder. The stored choice in Game is not touched.
void PlaygroundCategoryBase::SoftReset() {
    if (engine::SceneObject* preview = instance.Get())
        GetEngine().DestroyImmediate(*preview);
    instance = nullptr;
    itemIndex = 0;
    carousel::SetLabel(nameLabel, "...");
}

} // namespace game
