// Two-button on/off switch (see toggle_button.h).
#include "game/ui/toggle_button.h"

#include "engine/ui/button.h"

namespace game {

void ToggleButton::SetIsOn(bool value) {
    isOn = value;
    Refresh();
}

void ToggleButton::OnFirstTick() {
    if (engine::ui::Button* button = on.Get())
        button->onClick.AddListener([this] { On(); });
    if (engine::ui::Button* button = off.Get())
        button->onClick.AddListener([this] { Off(); });
}

void ToggleButton::On() {
    isOn = false;
    CallHandler();
    Refresh();
}

void ToggleButton::Off() {
    isOn = true;
    CallHandler();
    Refresh();
}

void ToggleButton::CallHandler() {
    // A listener without a handler of this name is reported by the message itself.
    if (engine::SceneObject* target = listener.Get())
        target->SendMessage(callback);
}

void ToggleButton::Refresh() {
    if (engine::ui::Button* button = off.Get())
        if (engine::SceneObject* holder = button->Object().Parent())
            holder->SetActive(!isOn);
    if (engine::ui::Button* button = on.Get())
        if (engine::SceneObject* holder = button->Object().Parent())
            holder->SetActive(isOn);
}

} // namespace game
