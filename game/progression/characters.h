// The character catalogue: nine characters in up to four styles each, as object templates (by
// resource path) set by the start-up scene, with their display names, and the four selection
// indices that say which character and style the store shows and which the player plays.
// Ownership lives in the inventory, which also loads and saves the four indices.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Characters : public engine::Component {
public:
    /// An object template, named by its resource path. The name goes on the wire (a remote
    /// fighter's look), so every character template name is distinct and stable.
    using Template = std::string;

    static inline engine::EngineInstance<Characters> Instance;

    /// One array per character; element s is the template of style s. Set by the scene.
    std::vector<Template> Bear, Bull, Bunny, Ginger, Gorilla, Kitty, Leo, Puppy, Ronny;

    static constexpr std::array<const char*, 9> characterNames = {
        "BEAR", "BULL", "BUNNY", "GINGER", "GORILLA", "KITTY", "LEO", "PUPPY", "RONNY"};
    static constexpr std::array<const char*, 4> skinNames = {"normal", "clothed", "ninja", "zombie"};
    static constexpr int32_t kCharacterCount = static_cast<int32_t>(characterNames.size());
    static constexpr int32_t kStyleCount = static_cast<int32_t>(skinNames.size());

    /// The nine arrays in character ID order, and their normal-style templates (built at creation).
    std::vector<std::vector<Template>> characters;
    std::vector<Template> defaultCharacters;
    /// A template name set from outside; "-1" while none is set.
    std::string templateName = "-1";

    void OnCreate() override;
    void OnDestroy() override;
    void Initialize();

    /// The fighter model of the local player: characters[ChosenCharacterIndex][ChosenStyleIndex]
    /// ("" when the indices do not name a template).
    Template GetPlayerTemplate() const;
    /// templateName, or the first BEAR template while it is "-1".
    std::string GetPlayerTemplateName() const;
    void SetTemplateName(std::string value) { templateName = std::move(value); }
    /// First template whose name equals `n` exactly (characters in ID order, styles upward);
    /// "" when none does.
    Template GetTemplateByName(std::string_view n) const;
    /// The template a room dresses a player in who told `n` as its look: GetTemplateByName(n), or
    /// the first character's first style for a name the catalogue does not know ("" without one).
    Template DressedTemplate(std::string_view n) const;
    const std::vector<Template>& GetDefaultCharacters() const { return defaultCharacters; }
    std::vector<Template> GetActualCharacterSet() const;
    std::vector<Template> GetChosenCharacterSet() const;
    /// Normal-style template of each owned character, in acquisition order.
    std::vector<Template> GetPurchasedCharacters() const;
    std::vector<std::string> GetPurchasedCharactersNames() const;
    std::vector<std::string> GetPurchasedSkinsNames(int32_t characterID) const;

    int32_t CharacterIndex() const { return _characterIndex; }
    void SetCharacterIndex(int32_t value) { _characterIndex = value; }
    int32_t ChosenCharacterIndex() const { return _chosenCharacterIndex; }
    void SetChosenCharacterIndex(int32_t value) { _chosenCharacterIndex = value; }
    int32_t StyleIndex() const { return _styleIndex; }
    void SetStyleIndex(int32_t value) { _styleIndex = value; }
    int32_t ChosenStyleIndex() const { return _chosenStyleIndex; }
    void SetChosenStyleIndex(int32_t value) { _chosenStyleIndex = value; }

private:
    /// The template array of a character; null outside the catalogue.
    const std::vector<Template>* SetOf(int32_t characterID) const;

    int32_t _characterIndex = 0;
    int32_t _chosenCharacterIndex = 0;
    int32_t _styleIndex = 0;
    int32_t _chosenStyleIndex = 0;
    bool m_duplicate = false;
};

} // namespace game
