// The nickname prompt (see nick_prompt.h).
#include "game/ui/nick_prompt.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/utf8.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/progression/inventory.h"
#include "game/ui/menu_buttons.h"

#include <array>
#include <string_view>

namespace game {

namespace {

// The longest pairs, such as "SPLASHY WALRUS", have 14 characters with the space. Check any longer
// word against Inventory::kNickCharacterLimit.
constexpr std::array<std::string_view, 14> kAdjectives = {"BOUNCY", "SOGGY", "SNEAKY", "MIGHTY", "FUZZY",
                                                          "JOLLY",  "ZIPPY", "WOBBLY", "BRAVE",  "SPLASHY",
                                                          "LUCKY",  "TURBO", "DIZZY",  "CHEEKY"};
constexpr std::array<std::string_view, 14> kAnimals = {"OTTER",  "DUCK",  "PANDA", "GECKO", "WALRUS",
                                                       "PUFFIN", "LLAMA", "MOOSE", "NEWT",  "YAK",
                                                       "SEAL",   "CRAB",  "TOAD",  "KOALA"};

/// The field's text without spaces at its ends.
std::string Trimmed(const std::string& text) {
    // Only the space character counts. For "  BO B " the first kept index is 2 and the last is 5,
    // so 5 - 2 + 1 = 4 characters remain: "BO B". Inner spaces stay.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string SuggestNickname(engine::Random& random) {
    // The size is passed as the upper bound, so Range must exclude it: index 14 would be past the
    // end.
    const std::string_view adjective = kAdjectives[size_t(random.Range(0, int(kAdjectives.size())))];
    const std::string_view animal = kAnimals[size_t(random.Range(0, int(kAnimals.size())))];
    return std::string(adjective) + " " + std::string(animal);
}

bool NickPrompt::NeedsName(const std::string& nick) {
    const std::string name = Trimmed(nick);
    // The name is trimmed first, so the default with spaces around it still counts as no name.
    return name.empty() || name == Inventory::kDefaultNick;
}

void NickPrompt::OnCreate() {
    if (goButton)
        goButton->onClick.AddListener([this] { Accept(); });
    if (anotherButton)
        anotherButton->onClick.AddListener([this] {
            ButtonSfx();
            if (field) {
                // Holds the same text as the field, so the new suggestion is replaced by typing
                // just as the first one was.
                field->replaceOnFocus = SuggestNickname(GetEngine().GetRandom());
                field->SetText(field->replaceOnFocus);
            }
        });
    if (backButton)
        backButton->onClick.AddListener([this] {
            ButtonSfx();
            Close();
        });
}

void NickPrompt::OnFirstTick() {
    // The card may be active in the scene as built; it is put away here until Open is called.
    if (engine::SceneObject* p = panel.Get(); p && p->ActiveSelf())
        p->SetActive(false);
}

void NickPrompt::OnFrameTick() {
    if (IsOpen() && BackPressed(GetEngine()))
        Close();
}

bool NickPrompt::IsOpen() const {
    const engine::SceneObject* p = panel.Get();
    return p && p->ActiveSelf();
}

void NickPrompt::Open() {
    if (field) {
        // Typing replaces the suggestion whole; a tap on GO ONLINE takes it.
        field->replaceOnFocus = SuggestNickname(GetEngine().GetRandom());
        field->SetText(field->replaceOnFocus);
    }
    if (engine::SceneObject* p = panel.Get())
        p->SetActive(true);
}

void NickPrompt::Close() {
    // Focus is given up before the panel hides, so the keyboard does not stay with a field nobody
    // can see.
    if (field)
        field->Unfocus();
    if (engine::SceneObject* p = panel.Get())
        p->SetActive(false);
}

void NickPrompt::Accept() {
    ButtonSfx();
    std::string name = field ? Trimmed(field->GetText()) : std::string();
    // Covers a blank field, the default typed in again, and a prompt without a field.
    if (NeedsName(name))
        name = SuggestNickname(GetEngine().GetRandom());
    if (Inventory::Instance)
        Inventory::Instance->SetChosenPlayerNickName(
            engine::SanitizeTextInput(name, Inventory::kNickCharacterLimit));
    // The name is stored and the card closed before onAccepted runs, so the callback can already
    // read the new nickname.
    Close();
    if (onAccepted)
        onAccepted();
}

} // namespace game
