// Character catalogue: singleton set-up, template lookups and the owned-character lists.
#include "game/progression/characters.h"
#include "game/base/singleton.h"

#include "engine/core/engine.h"
#include "game/progression/inventory.h"

namespace game {

// Builds the ID-indexed character list from the scene-set arrays at creation and answers lookups
// from it by index, by name or by what the player owns. SetOf is the range check the index lookups
// share: a bad character index gives null there and an empty template or list to the caller. The
// owned lists ask Inventory for its IDs on each call and keep nothing, so they are empty while no
// inventory exists.
void Characters::OnCreate() {
    m_duplicate = !ClaimSingleton(*this);
    if (m_duplicate)
        return;
    Initialize();
}

void Characters::OnDestroy() {
    ReleaseSingleton(*this);
}

void Characters::Initialize() {
    characters = {Bear, Bull, Bunny, Ginger, Gorilla, Kitty, Leo, Puppy, Ronny};
    // Cleared first because the loop below appends: a second Initialize() would otherwise leave
    // two templates for each character.
    defaultCharacters.clear();
    // A character without styles still gets an empty entry, so that the position in
    // defaultCharacters stays equal to the character ID.
    for (const auto& set : characters)
        defaultCharacters.push_back(set.empty() ? Template{} : set.front());
}

const std::vector<Characters::Template>* Characters::SetOf(int32_t characterID) const {
    if (characterID < 0 || characterID >= static_cast<int32_t>(characters.size()))
        return nullptr;
    return &characters[characterID];
}

Characters::Template Characters::GetPlayerTemplate() const {
    const auto* set = SetOf(_chosenCharacterIndex);
    if (!set || _chosenStyleIndex < 0 || _chosenStyleIndex >= static_cast<int32_t>(set->size()))
        return {};
    return (*set)[_chosenStyleIndex];
}

std::string Characters::GetPlayerTemplateName() const {
    if (templateName == "-1")
        return Bear.empty() ? std::string{} : Bear.front();
    return templateName;
}

Characters::Template Characters::GetTemplateByName(std::string_view n) const {
    for (const auto& set : characters)
        for (const auto& t : set)
            if (t == n)
                return t;
    return {};
}

Characters::Template Characters::DressedTemplate(std::string_view n) const {
    Template found = GetTemplateByName(n);
    // Both levels are tested because front() on an empty vector is undefined; with no first
    // template the result stays empty.
    if (found.empty() && !characters.empty() && !characters.front().empty())
        found = characters.front().front();
    return found;
}

std::vector<Characters::Template> Characters::GetActualCharacterSet() const {
    const auto* set = SetOf(_characterIndex);
    return set ? *set : std::vector<Template>{};
}

std::vector<Characters::Template> Characters::GetChosenCharacterSet() const {
    const auto* set = SetOf(_chosenCharacterIndex);
    return set ? *set : std::vector<Template>{};
}

std::vector<Characters::Template> Characters::GetPurchasedCharacters() const {
    std::vector<Template> out;
    if (!Inventory::Instance)
        return out;
    for (const int32_t id : Inventory::Instance->GetPurchasedCharactersIDs()) {
        const auto* set = SetOf(id);
        // An ID the catalogue cannot serve gives an empty template instead of being skipped, so
        // entry i belongs to the i-th owned ID; GetPurchasedCharactersNames drops such an ID.
        out.push_back(set && !set->empty() ? set->front() : Template{});
    }
    return out;
}

std::vector<std::string> Characters::GetPurchasedCharactersNames() const {
    std::vector<std::string> out;
    if (!Inventory::Instance)
        return out;
    for (const int32_t id : Inventory::Instance->GetPurchasedCharactersIDs())
        if (id >= 0 && id < kCharacterCount)
            out.emplace_back(characterNames[id]);
    return out;
}

std::vector<std::string> Characters::GetPurchasedSkinsNames(int32_t characterID) const {
    std::vector<std::string> out;
    if (!Inventory::Instance)
        return out;
    if (const std::vector<int32_t>* skins = Inventory::Instance->GetPurchasedSkinsIDs(characterID))
        for (const int32_t s : *skins)
            if (s >= 0 && s < kStyleCount)
                out.emplace_back(skinNames[s]);
    return out;
}

} // namespace game
