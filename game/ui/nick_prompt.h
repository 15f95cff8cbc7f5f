// The nickname prompt: a player still on the stored default ("YOUR NICK") who goes ONLINE is
// asked for a name first. The card's field holds a suggested fun name, so one tap on GO ONLINE
// accepts it; the dice suggests another; typing replaces it; BACK closes the card. The name is
// stored as the nickname field of the main menu stores it, and then onAccepted runs.
#pragma once

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

#include <functional>
#include <string>

namespace engine {
class Random;
}
namespace engine::ui {
class Button;
class InputField;
} // namespace engine::ui

namespace game {

/// A fun name ("BOUNCY OTTER"): within the nickname limit and drawn by the UI font.
std::string SuggestNickname(engine::Random& random);

class NickPrompt : public UIBase {
public:
    engine::ObjectRef panel; // shown while asking
    engine::Ref<engine::ui::InputField> field;
    engine::Ref<engine::ui::Button> goButton;
    engine::Ref<engine::ui::Button> anotherButton;
    engine::Ref<engine::ui::Button> backButton;
    /// Runs once a name was accepted (and stored).
    std::function<void()> onAccepted;

    /// Whether a player with this nickname is asked (the stored default, or nothing).
    static bool NeedsName(const std::string& nick);
    bool IsOpen() const;
    /// Shows the card with a new suggestion.
    void Open();
    void Close();
    /// Stores the field's name (a fresh suggestion when it is blank) and runs onAccepted.
    void Accept();

    void OnCreate() override;
    void OnFirstTick() override;
    /// Back (Escape, a back key or gesture) closes the card.
    void OnFrameTick() override;
};

} // namespace game
