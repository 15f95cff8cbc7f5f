// Store carousel base: stepping, the delayed swap with the spin, greying and the purchase finish.
#include "game/ui/shop_category_base.h"
#include "game/ui/carousel_steps.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progression/characters.h"
#include "game/ui/carousel_parts.h"

namespace game {

using carousel::SpinFields;

void ShopCategoryBase::OnFirstTick() {
    if (IsActiveOnInit())
        Initialize();
}

// Besides answering, this records the tab's state in isActive, the value OnActiveStateChange()
// compares with. Without it the first notification for a tab already on would initialise the
// carousel again.
bool ShopCategoryBase::IsActiveOnInit() {
    isActive = carousel::TabSelected(Object());
    return isActive;
}

// Acts only on a real change, so repeated notifications with the same state neither rebind the
// buttons nor destroy the shown model.
void ShopCategoryBase::OnActiveStateChange() {
    const bool now = carousel::TabSelected(Object());
    if (now == isActive)
        return;
    isActive = now;
    if (isActive)
        Initialize();
    else
        SoftReset();
}

// The buttons are shared by the tabs, so whatever another carousel bound is cleared before this
// one binds its own handlers. With no item or a single one there is nowhere to step, and both step
// buttons stay hidden and unbound.
void ShopCategoryBase::Initialize() {
    carousel::ShowButton(buttonNext, true);
    carousel::ShowButton(buttonPrevious, true);
    carousel::Rebind(buttonNext, nullptr);
    carousel::Rebind(buttonPrevious, nullptr);
    if (ItemCount() < 2) {
        carousel::ShowButton(buttonNext, false);
        carousel::ShowButton(buttonPrevious, false);
    } else {
        carousel::Rebind(buttonNext, [this] { Next(); });
        carousel::Rebind(buttonPrevious, [this] { Previous(); });
    }
    if (engine::SceneObject* get = getButton.Get())
        if (auto* button = get->GetComponent<engine::ui::Button>()) {
            // Dropping the earlier listeners keeps one press from also running OnGet() of a
            // carousel selected before, or running this one twice.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this] { OnGet(); });
        }
}

void ShopCategoryBase::Next() {
    Step(+1);
}

void ShopCategoryBase::Previous() {
    Step(-1);
}

void ShopCategoryBase::Step(int direction) {
    carousel::StepAndSwap(*this, direction, ItemCount(), [this] {
        StoreData();
        ButtonSfx();
    });
}

void ShopCategoryBase::UpdateInstance() {
    carousel::BeginSwap(*this);
}

engine::Routine ShopCategoryBase::In() {
    return carousel::SwapAfterDelay(*this);
}

// The order matters: the tint is given back while the old model still exists, and the reference is
// emptied before SetInstantceToSpawn(), whose base version creates nothing. CheckInventory() comes
// after it because greying works on the new model.
void ShopCategoryBase::SpawnInstance() {
    Saturate(true);
    if (engine::SceneObject* old = instance.Get())
        GetEngine().DestroyImmediate(*old);
    instance = nullptr;
    SetInstantceToSpawn();
    CheckInventory();
    SetInstancePosition();
}

void ShopCategoryBase::SpawnLatest() {
    // An index outside the list creates nothing, but the labels, the icon and StoreData() still
    // follow.
    if (itemIndex >= 0 && itemIndex < ItemCount())
        CreateInstance(items[itemIndex]);
    CheckInventory();
    SetInstancePosition();
}

void ShopCategoryBase::CreateInstance(const Template& path) {
    instance = path.empty() ? nullptr : GetEngine().Instantiate(path);
}

void ShopCategoryBase::SetInstancePosition() {
    if (engine::SceneObject* model = instance.Get())
        carousel::PlaceModel(*model, instanceHolder.Get(), kModelScale);
    StoreData();
}

// Reads isBought as it stands, so a subclass must settle ownership of the item before this runs.
void ShopCategoryBase::CheckInventory() {
    if (!isBought)
        Saturate(false);
    UpdateUI(isBought, false);
}

void ShopCategoryBase::UpdateUI(bool bought, bool forcedHiddenGetButton) {
    // Guards the lower bound for both lists. Each upper bound is tested separately, since names
    // and prices may differ in length; a label without an entry keeps its old text.
    const bool inRange = itemIndex >= 0;
    if (inRange && itemIndex < static_cast<int32_t>(names.size()))
        carousel::SetLabel(nameLabel, names[itemIndex]);
    if (inRange && itemIndex < static_cast<int32_t>(prices.size()))
        carousel::SetLabel(priceLabel, std::to_string(prices[itemIndex]));
    if (engine::SceneObject* icon = checkedIcon.Get())
        icon->SetActive(bought);
    if (engine::SceneObject* get = getButton.Get()) {
        get->SetActive(!bought && !forcedHiddenGetButton);
        carousel::FireShownTrigger(get);
    }
}

// The tint belongs to the renderer on the model's first child, looked up again on each call
// because the model changes between calls.
void ShopCategoryBase::Saturate(bool flag) {
    engine::SceneObject* model = instance.Get();
    engine::SceneObject* child = model ? model->Child(0) : nullptr;
    if (child)
        instanceRenderer = child->GetComponent<engine::render::MeshRenderer>();
    else
        engine::LogError("! " + Describe() + " character renderer not found exception");
    engine::render::MeshRenderer* renderer = instanceRenderer.Get();
    if (!renderer)
        return;
    engine::render::Material& material = renderer->GetMaterial();
    if (!flag) {
        // Saves whatever tint the material has now, so grey a model only once before restoring it:
        // a second call would save the grey itself as colorDefault.
        colorDefault = material.GetColor(engine::render::Material::kColor);
        material.SetColor(engine::render::Material::kColor, kGreyColor);
    } else {
        material.SetColor(engine::render::Material::kColor, colorDefault);
    }
}

void ShopCategoryBase::UpdateData() {
    if (Characters::Instance)
        itemIndex = Characters::Instance->CharacterIndex();
}

// Changes only the look and stores the data: it takes no coins and leaves isBought alone.
void ShopCategoryBase::OnGet() {
    Saturate(true);
    UpdateUI(true, false);
    ButtonSfx();
    StoreData();
}

void ShopCategoryBase::FireOnBuy() {
    // The upper bound is exclusive, so n is 0, 1 or 2, matching the three triggers.
    const int n = GetEngine().GetRandom().Range(0, 3);
    carousel::FireModelTrigger(instance.Get(), "onBuy" + std::to_string(n));
}

void ShopCategoryBase::OnFrameTick() {
    if (!isActive || !canRotate)
        return;
    engine::SceneObject* model = instance.Get();
    // Without a model there is nothing to settle: end the spin so the steps come back.
    if (!model ||
        carousel::SpinModel(*model, SpinFields{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp},
                            GetEngine().GetTime().DeltaTime()))
        OnRotatingEnd();
}

// Clearing canRotate stops the frame tick from turning the model, and the reset gives the next
// spin its starting values.
void ShopCategoryBase::OnRotatingEnd() {
    canRotate = false;
    carousel::ResetSpin(SpinFields{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp});
    isSpawning = false;
}

// Leaves canRotate untouched. A spin cut short here pauses, as the tick returns while isActive is
// false; once the tab is selected again, the tick resumes it, or ends it at once if there is no
// model.
void ShopCategoryBase::SoftReset() {
    if (engine::SceneObject* model = instance.Get())
        GetEngine().DestroyImmediate(*model);
    instance = nullptr;
    itemIndex = 0;
    carousel::SetLabel(nameLabel, "...");
    carousel::SetLabel(priceLabel, "...");
    isBought = false;
}

} // namespace game
