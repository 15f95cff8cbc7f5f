// The main menu: single-player (to the arena screen), multiplayer (to matchmaking) and playing
// with friends (to their lobby, also from a link), both after the nickname prompt for a player
// without a name, the character, options and store screens, the nickname field, which writes the
// nickname on every change (the stored default shows as the field's placeholder, not as text),
// and, when this copy hosts a LAN game, the address phones open.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

#include <functional>
#include <string>

namespace engine::ui {
class Button;
class InputField;
class Text;
} // namespace engine::ui

namespace game {

class Game;
class NickPrompt;

class MainMenu : public UIBase {
public:
    engine::Ref<engine::ui::Button> singleplayerButton;
    engine::Ref<engine::ui::Button> multiplayerButton;
    /// PLAY WITH FRIENDS: a room of one's own by code (the "FriendsLobby" scene).
    engine::Ref<engine::ui::Button> friendsButton;
    engine::Ref<engine::ui::Button> characterButton;
    engine::Ref<engine::ui::Button> optionsButton;
    engine::Ref<engine::ui::Button> shopButton;
    engine::Ref<engine::ui::InputField> nickInput;
    engine::Ref<NickPrompt> nickPrompt;
    /// Where phones open the game, shown while this copy hosts a LAN game (--host-lan).
    engine::Ref<engine::ui::Text> lanAddressText;
    engine::Ref<Game> m_Game;

    void OnShopClick();
    void OnOptionsClick();
    void OnCharacterClick();
    void OnSingleplayerClick();
    /// The nickname prompt for a player without a name; then (or else) GoOnline.
    void OnMultiplayerClick();
    /// Menu music off, mode "Multiplayer", and matchmaking loads at once (no screen delay).
    void GoOnline();
    /// The nickname prompt for a player without a name; then (or else) the friends' lobby.
    void OnFriendsClick();
    /// Stores the field's current text as the nickname, as it stands (an empty field: the default).
    void OnNickValueEnd(const std::string& s);
    /// Plays the named scene through the director, if there is one.
    void Play(const std::string& mode);

    void OnCreate() override;
    void OnFirstTick() override;
    /// The browser page offers its full-screen button on this screen only (it has room for it).
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Fills the nickname field once the frame has ended; then asks a player invited to a room
    /// without a name for one.
    engine::Routine Start_late();
    /// Runs `next` at once for a player with a name; else asks for one first and runs it once a
    /// name is accepted (BACK drops it).
    void WithName(std::function<void()> next);
    void OpenFriendsLobby();
    std::function<void()> m_AfterName;
};

} // namespace game
