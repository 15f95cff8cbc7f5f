// Scene-side pieces the menu carousels share: the spin applied to a model, the model placement,
// the tab state read from the tab look on the same object, label and button helpers, and the
// animator triggers of the buttons' holders and of the models.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/ui/carousel_math.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

namespace game::carousel {

/// Runs one spin frame on `model`'s heading, read from and written to its local yaw (pitch and
/// roll become 0). Returns true when the spin settled this frame.
bool SpinModel(engine::SceneObject& model, SpinFields spin, float dt);
/// The same for a tilted model (an arena preview lies at pitch -90): the heading is kept in `yaw`
/// by the caller, and the local rotation becomes that heading about the vertical axis applied over
/// `tilt`, since a heading read back from a tilted rotation is ambiguous.
bool SpinTiltedModel(engine::SceneObject& model, SpinFields spin, float& yaw, float dt,
                     const engine::Quat& tilt);

/// Places a model the way the character carousels show it: world origin, yaw 180, uniform scale,
/// then under `holder` (world placement kept) at local position (0, 0, 0).
void PlaceModel(engine::SceneObject& model, engine::SceneObject* holder, float scale);

/// Switches off the colliders on the model's root, so a menu model never collides.
void DisableCollider(engine::SceneObject& model);

/// Whether the tab on `object` (the toggle of its ToggleTabController) is selected.
bool TabSelected(const engine::SceneObject& object);

/// Shows or hides the button's object.
void ShowButton(const engine::Ref<engine::ui::Button>& button, bool visible);
/// Removes every click handler of the button and, when `handler` is set, binds it.
void Rebind(const engine::Ref<engine::ui::Button>& button, std::function<void()> handler);
/// An item's name as the label shows it: in capitals, like every other label of the menus.
std::string DisplayName(std::string name);
void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text);

/// Sets `trigger` on the animator of `object`, if it has one.
void FireTrigger(engine::SceneObject* object, std::string_view trigger);
/// Sets "True" on the animator of `button`'s parent when `button` is active in the scene, else
/// "False".
void FireShownTrigger(engine::SceneObject* button);
/// Sets `trigger` on every animator of `model` and its descendants.
void FireModelTrigger(engine::SceneObject* model, std::string_view trigger);

} // namespace game::carousel
