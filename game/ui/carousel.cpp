// The menu carousel (see carousel.h): stepping, the delayed swap with the spin, the look of items
// not owned, the labels and buttons, and the purchase finish.
#include "game/ui/carousel.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/carousel_math.h"
#include "game/ui/carousel_parts.h"

namespace game {

using carousel::SpinFields;

// The source supplies the items and, optionally, the first model; the policy answers for
// ownership, offers, colours and selling; the stand picks how a model is placed and spun.
Carousel::Carousel(CarouselSource source, std::unique_ptr<CarouselPolicy> policy, CarouselStand stand)
    : m_source(std::move(source)), m_policy(std::move(policy)), m_stand(stand) {}

// Null for an index outside the list, so an empty list has no shown item at all. The pointer leads
// into items and does not outlive the next Initialize, which replaces the list.
const CarouselItem* Carousel::Shown() const {
    return itemIndex >= 0 && itemIndex < ItemCount() ? &items[itemIndex] : nullptr;
}

// --- tab state ------------------------------------------------------------------------------------

void Carousel::OnFirstTick() {
    if (IsActiveOnInit())
        Initialize();
}

// Also records the answer in isActive, which OnActiveStateChange later compares against to tell a
// real change from a repeated notification.
bool Carousel::IsActiveOnInit() {
    isActive = carousel::TabSelected(Object());
    return isActive;
}

void Carousel::OnActiveStateChange() {
    const bool now = carousel::TabSelected(Object());
    if (now == isActive)
        return;
    // Set before the branch, because Step and OnFrameTick do nothing while isActive is false.
    isActive = now;
    if (isActive)
        Initialize();
    else
        SoftReset();
}

void Carousel::Initialize() {
    items = m_source.items ? m_source.items() : std::vector<CarouselItem>{};
    // The shared buttons answer this carousel now. One for sale with fewer than two items hides
    // its step buttons; the others keep them, even to step onto the same item.
    const bool forSale = m_policy->ForSale();
    // A carousel for sale with one item gets false here, so its step buttons are hidden and left
    // without a handler. One not for sale gets true even with a single item.
    const bool steps = !forSale || ItemCount() >= 2;
    if (forSale) {
        carousel::ShowButton(buttonNext, steps);
        carousel::ShowButton(buttonPrevious, steps);
    }
    carousel::Rebind(buttonNext, nullptr);
    carousel::Rebind(buttonPrevious, nullptr);
    if (steps) {
        carousel::Rebind(buttonNext, [this] { Next(); });
        carousel::Rebind(buttonPrevious, [this] { Previous(); });
    }
    if (forSale)
        if (engine::SceneObject* get = getButton.Get())
            if (auto* button = get->GetComponent<engine::ui::Button>()) {
                // Initialize runs each time the tab is selected; without clearing first, the
                // handlers would pile up and one click would call OnGet several times.
                button->onClick.RemoveAllListeners();
                button->onClick.AddListener([this] { OnGet(); });
            }
    // Without a start index from the policy, itemIndex stays as it is, which is 0 after a
    // SoftReset.
    if (const std::optional<int32_t> start = m_policy->StartIndex())
        itemIndex = *start;
    SpawnLatest();
}

void Carousel::SoftReset() {
    // A swap still waiting would bring back a model after the tab was left.
    if (m_swap)
        StopRoutine(m_swap);
    m_swap = {};
    // Stopping the swap alone would leave isSpawning set, and Step would then refuse every press
    // once the tab is selected again.
    OnRotatingEnd();
    if (engine::SceneObject* model = instance.Get())
        GetEngine().DestroyImmediate(*model);
    instance = nullptr;
    itemIndex = 0;
    carousel::SetLabel(nameLabel, "...");
    carousel::SetLabel(priceLabel, "...");
    isBought = false;
}

// --- stepping -------------------------------------------------------------------------------------

void Carousel::Next() {
    Step(+1);
}

void Carousel::Previous() {
    Step(-1);
}

// Presses are ignored from the start of an animated swap until its spin has settled, not just
// until the new model appears. An accepted step moves itemIndex and tells the policy at once; the
// model follows in UpdateInstance.
void Carousel::Step(int direction) {
    if (!isActive || isSpawning)
        return;
    if (ItemCount() <= 1 && !aloneHint.empty())
        carousel::SetLabel(hintLabel, aloneHint); // the step finds nothing new: say where more are
    itemIndex = direction > 0 ? carousel::StepNext(itemIndex, ItemCount())
                              : carousel::StepPrevious(itemIndex, ItemCount());
    m_policy->Stepped(itemIndex);
    ButtonSfx();
    UpdateInstance();
}

void Carousel::UpdateInstance() {
    if (!canAnimate) {
        SpawnInstance();
        return;
    }
    // The old model starts spinning now, In() exchanges it for the new one after the delay, and
    // the spin carries on with the new model until OnRotatingEnd lifts the lock.
    isSpawning = true;
    canRotate = true;
    m_swap = StartRoutine(In());
}

engine::Routine Carousel::In() {
    co_await engine::WaitSeconds(ui_tuning::kSwapDelay);
    // The wait is over, so the handle is dropped before spawning; SoftReset then has no waiting
    // swap to stop.
    m_swap = {};
    SpawnInstance();
}

// --- the shown model ------------------------------------------------------------------------------

void Carousel::SpawnLatest() {
    const CarouselItem* item = Shown();
    // A startModel callback takes precedence over the item's own model. With neither, the empty
    // path makes CreateInstance leave the stand empty.
    CreateInstance(m_source.startModel ? m_source.startModel(itemIndex) : item ? item->model : std::string{});
    CheckInventory();
    SetInstancePosition();
}

void Carousel::SpawnInstance() {
    // Works on the outgoing model, though itemIndex already names the new item. It has to come
    // before the destroy, since Saturate needs a live instance to reach the renderer.
    Saturate(true);
    if (engine::SceneObject* old = instance.Get())
        GetEngine().DestroyImmediate(*old);
    instance = nullptr;
    SetInstantceToSpawn();
    // Needs the new model in place, because an item not owned is recoloured on it, and must
    // precede SetInstancePosition, which hands isBought to the policy.
    CheckInventory();
    SetInstancePosition();
}

void Carousel::SetInstantceToSpawn() {
    if (const CarouselItem* item = Shown())
        CreateInstance(item->model);
}

void Carousel::CreateInstance(const std::string& path) {
    instance = path.empty() ? nullptr : GetEngine().Instantiate(path);
}

void Carousel::SetInstancePosition() {
    if (engine::SceneObject* model = instance.Get()) {
        const CarouselItem* item = Shown();
        // Without a shown item, the default scale of CarouselItem applies.
        const float scale = item ? item->scale : CarouselItem{}.scale;
        if (m_stand == CarouselStand::ArenaPreview) {
            model->SetPosition(engine::Vec3(0.0f) + 0.4f * engine::kUp);
            model->SetEulerAngles({ui_tuning::kPreviewPitch, 0.0f, 0.0f});
            model->SetLocalScale(engine::Vec3(scale));
            model->SetParent(instanceHolder.Get(), true);
            if (engine::SceneObject* hidden = model->Child(1))
                hidden->SetActive(false);
            // The preview's yaw is kept apart from its fixed pitch, so a fresh model has to start
            // again from zero.
            m_spinYaw = 0.0f;
        } else {
            carousel::PlaceModel(*model, instanceHolder.Get(), scale);
            if (m_stand == CarouselStand::FighterWithoutCollider)
                carousel::DisableCollider(*model);
        }
    }
    // Reached even when there is no model, so the policy still learns the index and whether it is
    // owned.
    m_policy->Select(itemIndex, isBought);
}

// --- ownership and labels -------------------------------------------------------------------------

void Carousel::CheckInventory() {
    isBought = m_policy->IsOwned(itemIndex);
    // An owned item keeps the colour its model was created with.
    if (!isBought)
        Saturate(false);
    UpdateUI(isBought);
}

void Carousel::UpdateUI(bool bought) {
    if (const CarouselItem* item = Shown(); item && !item->name.empty())
        carousel::SetLabel(nameLabel, carousel::DisplayName(item->name));
    else
        engine::LogError(Describe() + " UpdateUI() item name not found at " + std::to_string(itemIndex));
    // An unset price, priceShown or priceIconShown leaves that part as the previous item had it,
    // whereas an unset description clears its label. The lock shows only for a locked item not yet
    // bought: locked with bought true gives the check mark alone.
    const CarouselOffer offer = m_policy->Offer(itemIndex, bought);
    if (offer.price)
        carousel::SetLabel(priceLabel, *offer.price);
    if (offer.priceShown)
        if (engine::ui::Text* label = priceLabel.Get())
            label->Object().SetActive(*offer.priceShown);
    if (engine::SceneObject* icon = priceIcon.Get(); icon && offer.priceIconShown)
        icon->SetActive(*offer.priceIconShown);
    carousel::SetLabel(descriptionLabel, offer.description.value_or(""));
    if (engine::SceneObject* icon = checkedIcon.Get())
        icon->SetActive(bought);
    if (engine::SceneObject* icon = lockIcon.Get())
        icon->SetActive(offer.locked && !bought);
    if (engine::SceneObject* action = getButton.Get()) {
        action->SetActive(offer.actionShown);
        carousel::FireShownTrigger(action);
    }
}

// With false, the model's present colour is saved in colorDefault before the policy's colour
// replaces it; with true, nothing is saved. Calling it with false twice on one model would save
// the replaced colour as the default. No colour from the policy leaves the model untouched.
void Carousel::Saturate(bool flag) {
    const std::optional<engine::Vec4> color = m_policy->Color(itemIndex, flag, colorDefault);
    if (!color)
        return;
    engine::SceneObject* model = instance.Get();
    engine::SceneObject* child = model ? model->Child(0) : nullptr;
    if (child)
        instanceRenderer = child->GetComponent<engine::render::MeshRenderer>();
    else
        engine::LogError("! " + Describe() +
                         (m_stand == CarouselStand::ArenaPreview
                              ? " renderer not found exception"
                              : " character renderer not found exception"));
    engine::render::MeshRenderer* renderer = instanceRenderer.Get();
    if (!renderer)
        return;
    engine::render::Material& material = renderer->GetMaterial();
    if (!flag)
        colorDefault = material.GetColor(engine::render::Material::kColor);
    material.SetColor(engine::render::Material::kColor, *color);
}

// --- purchase -------------------------------------------------------------------------------------

void Carousel::OnGet() {
    // A refused sale changes neither the model nor the labels.
    if (!m_policy->Sell(itemIndex))
        return;
    // The model on the stand is recoloured in place, not spawned again, so it can still play the
    // trigger fired below.
    Saturate(true);
    UpdateUI(true);
    ButtonSfx();
    m_policy->Select(itemIndex, isBought);
    if (m_policy->CheersOnSale()) {
        const int n = GetEngine().GetRandom().Range(0, 3);
        carousel::FireModelTrigger(instance.Get(), "onBuy" + std::to_string(n));
    }
}

// --- the spin -------------------------------------------------------------------------------------

void Carousel::OnFrameTick() {
    if (!isActive || !canRotate)
        return;
    engine::SceneObject* model = instance.Get();
    const SpinFields spin{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp};
    const float dt = GetEngine().GetTime().DeltaTime();
    // Without a model there is nothing to settle: end the spin so the steps come back.
    const bool settled =
        !model ||
        (m_stand == CarouselStand::ArenaPreview
             ? carousel::SpinTiltedModel(*model, spin, m_spinYaw, dt,
                                         engine::QuatFromEuler({ui_tuning::kPreviewPitch, 0.0f, 0.0f}))
             : carousel::SpinModel(*model, spin, dt));
    if (settled)
        OnRotatingEnd();
}

// Ends a settled spin and also serves SoftReset. It clears canRotate and isSpawning together, so
// the spin stops and steps are accepted again.
void Carousel::OnRotatingEnd() {
    canRotate = false;
    carousel::ResetSpin(SpinFields{currentRotationSpeed, maxRotationSpeed, rotationTime, turnUp});
    isSpawning = false;
}

} // namespace game
