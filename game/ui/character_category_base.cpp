// Character selection carousel base.
#include "game/ui/character_category_base.h"
#include "game/ui/carousel_steps.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progression/characters.h"
#include "game/ui/carousel_parts.h"
#include "game/ui/shop_category_base.h"

namespace game {

using carousel::SpinFields;

// Runs a carousel of owned items through selection, stepping, swapping and spinning, and leaves
// item lookup and labels to virtual hooks. A click reaches Step, which moves itemIndex, stores the
// choice and calls UpdateInstance; SpawnInstance then replaces the model at once or after a delay.
// With canAnimate set, isSpawning blocks further steps and canRotate lets OnFrameTick turn the
// model until OnRotatingEnd clears both. Tab changes come in through OnActiveStateChange, which
// sets the carousel up or empties it.
void CharacterCategoryBase::OnFirstTick() {
    if (IsActiveOnInit())
        Initialize();
}

bool CharacterCategoryBase::IsActiveOnInit() {
    // The answer is also stored, because OnActiveStateChange compares the next tab state against
    // it.
    isActive = carousel::TabSelected(Object());
    return isActive;
}

void CharacterCategoryBase::OnActiveStateChange() {
    const bool now = carousel::TabSelected(Object());
    // A repeated call with the tab unchanged stops here, so the model and the index survive it.
    if (now == isActive)
        return;
    isActive = now;
    if (isActive)
        Initialize();
    else
        SoftReset();
}

void CharacterCategoryBase::InitializeItems(const std::vector<int32_t>& styleIds) {
    // ItemCount prefers templates whenever there are some, so four left over would hide two new
    // style IDs.
    items.clear();
    itemIds = styleIds;
}

void CharacterCategoryBase::InitializeItems(const std::vector<Template>& templates) {
    itemIds.clear();
    items = templates;
}

void CharacterCategoryBase::Initialize() {
    carousel::Rebind(buttonNext, [this] { Next(); });
    carousel::Rebind(buttonPrevious, [this] { Previous(); });
}

void CharacterCategoryBase::Next() {
    Step(+1);
}

void CharacterCategoryBase::Previous() {
    Step(-1);
}

void CharacterCategoryBase::Step(int direction) {
    carousel::StepAndSwap(*this, direction, ItemCount(), [this] {
        // By now itemIndex has already moved, while the old model is still in place.
        StoreData();
        ButtonSfx();
    });
}

void CharacterCategoryBase::UpdateInstance() {
    carousel::BeginSwap(*this);
}

engine::Routine CharacterCategoryBase::In() {
    return carousel::SwapAfterDelay(*this);
}

void CharacterCategoryBase::SpawnInstance() {
    if (engine::SceneObject* old = instance.Get())
        GetEngine().DestroyImmediate(*old);
    instance = nullptr;
    // An override is expected to fill instance here; if it stays null, SetInstancePosition does
    // nothing.
    SetInstantceToSpawn();
    UpdateUI();
    SetInstancePosition();
}

void CharacterCategoryBase::SpawnLatest() {
    Characters* catalogue = Characters::Instance.Get();
    characterSet = catalogue ? catalogue->GetChosenCharacterSet() : std::vector<Template>{};
    const int32_t style = catalogue ? catalogue->ChosenStyleIndex() : 0;
    CreateInstance(style >= 0 && style < static_cast<int32_t>(characterSet.size()) ? characterSet[style]
                                                                                   : Template{});
    UpdateUI();
    SetInstancePosition();
}

void CharacterCategoryBase::CreateInstance(const Template& path) {
    instance = path.empty() ? nullptr : GetEngine().Instantiate(path);
}

void CharacterCategoryBase::SetInstancePosition() {
    engine::SceneObject* model = instance.Get();
    if (!model)
        return;
    carousel::PlaceModel(*model, characterParent.Get(), ShopCategoryBase::kModelScale);
    carousel::DisableCollider(*model);
}

void CharacterCategoryBase::OnFrameTick() {
    if (!isActive || !canRotate)
        return;
    engine::SceneObject* model = instance.Get();
    // canRotate is set before the swap delay, so the old model spins first and the new one carries
    // on with the same ramp. Having no model also ends the spin, which releases isSpawning.
    if (!model ||
        carousel::SpinModel(*model, SpinFields{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp},
                            GetEngine().GetTime().DeltaTime()))
        OnRotatingEnd();
}

void CharacterCategoryBase::OnRotatingEnd() {
    canRotate = false;
    // This sets turnUp again; without it the next spin would skip the ramp and go straight to
    // settling.
    carousel::ResetSpin(SpinFields{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp});
    isSpawning = false;
}

void CharacterCategoryBase::SoftReset() {
    if (engine::SceneObject* model = instance.Get())
        GetEngine().DestroyImmediate(*model);
    instance = nullptr;
    // Stepping starts from the first item again when the tab is next selected, unless an
    // Initialize override picks another index.
    itemIndex = 0;
    carousel::SetLabel(nameLabel, "...");
}

} // namespace game
