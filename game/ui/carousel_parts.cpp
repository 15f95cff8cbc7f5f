// Scene-side helpers of the menu carousels (see carousel_parts.h).
#include "game/ui/carousel_parts.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ui/toggle_tab_controller.h"

namespace game::carousel {

// Applies the carousel arithmetic to scene objects and works the widgets around them. The two spin
// functions run one SpinFrame, write the heading to the model and report when it has settled; the
// ramp state stays in the caller's fields, reached through the references in SpinFields. The
// button, label and trigger helpers keep no state and do nothing when their target is null.
bool SpinModel(engine::SceneObject& model, SpinFields spin, float dt) {
    float yaw = model.LocalEulerAngles().y;
    const SpinPhase phase = SpinFrame(spin, yaw, dt);
    model.SetLocalEulerAngles({0.0f, yaw, 0.0f});
    // A model placed at yaw 180 already passes IsSettled, so without the phase test the spin could
    // end on its first frame.
    return phase == SpinPhase::Settling && IsSettled(model.LocalEulerAngles().y);
}

bool SpinTiltedModel(engine::SceneObject& model, SpinFields spin, float& yaw, float dt,
                     const engine::Quat& tilt) {
    const SpinPhase phase = SpinFrame(spin, yaw, dt);
    // IsSettled compares the bare number with 180, and the caller's yaw would otherwise grow with
    // every turn.
    yaw = engine::WrapDegrees(yaw);
    model.SetLocalRotation(engine::QuatAngleAxis(yaw, engine::kUp) * tilt);
    return phase == SpinPhase::Settling && IsSettled(yaw);
}

void PlaceModel(engine::SceneObject& model, engine::SceneObject* holder, float scale) {
    model.SetPosition(engine::Vec3(0.0f));
    model.SetEulerAngles({0.0f, 180.0f, 0.0f});
    model.SetLocalScale(engine::Vec3(scale));
    // Rotation and scale are set before this call, so yaw 180 holds in the world whatever way the
    // holder faces.
    model.SetParent(holder, true);
    model.SetLocalPosition(engine::Vec3(0.0f));
}

void DisableCollider(engine::SceneObject& model) {
    if (auto* collider = model.GetComponent<engine::Collider>())
        collider->SetEnabled(false);
}

bool TabSelected(const engine::SceneObject& object) {
    const ToggleTabController* tab = object.GetComponent<ToggleTabController>();
    // When there is a controller, only its toggle counts: if that is null the tab reads as not
    // selected, even if the object has a Toggle of its own.
    const engine::ui::Toggle* toggle = tab ? tab->Toggle() : object.GetComponent<engine::ui::Toggle>();
    return toggle && toggle->IsOn();
}

void ShowButton(const engine::Ref<engine::ui::Button>& button, bool visible) {
    if (engine::ui::Button* b = button.Get())
        b->Object().SetActive(visible);
}

void Rebind(const engine::Ref<engine::ui::Button>& button, std::function<void()> handler) {
    engine::ui::Button* b = button.Get();
    if (!b)
        return;
    // Clearing first lets a caller rebind again and again without one click running several
    // handlers.
    b->onClick.RemoveAllListeners();
    if (handler)
        b->onClick.AddListener(std::move(handler));
}

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* t = label.Get())
        t->SetText(std::move(text));
}

std::string DisplayName(std::string name) {
    // Only a to z change; other bytes, such as those of accented letters in UTF-8, pass through.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

void FireTrigger(engine::SceneObject* object, std::string_view trigger) {
    if (!object)
        return;
    if (auto* animator = object->GetComponent<engine::anim::Animator>())
        animator->SetTrigger(trigger);
}

void FireShownTrigger(engine::SceneObject* button) {
    if (!button)
        return;
    // This reads the button's current state, so a change through ShowButton has to come first.
    FireTrigger(button->Parent(), button->ActiveInHierarchy() ? "True" : "False");
}

void FireModelTrigger(engine::SceneObject* model, std::string_view trigger) {
    if (!model)
        return;
    for (auto* animator : model->GetComponentsInChildren<engine::anim::Animator>(true))
        animator->SetTrigger(trigger);
}

} // namespace game::carousel
