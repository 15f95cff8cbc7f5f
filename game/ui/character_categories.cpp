// Character and style selection: the owned items they list, counted in purchased indices
// (positions in the inventory's owned lists), and the general IDs a step writes as the choice.
#include "game/ui/character_categories.h"

#include "game/progression/characters.h"
#include "game/progression/inventory.h"

namespace game {

namespace {

// Feeds two carousels from the character catalogue and the inventory. Each constructor hands over
// a function that lists the items, one that picks the model, and a policy that turns a list
// position into a stored choice. The catalogue's chosen indices are the shared state: a step
// writes them and ChosenFighter reads them, so the write has to come before the model is looked
// up. Both singletons are fetched anew at each use, and a missing one gives an empty result or no
// change.
Characters* Catalogue() {
    return Characters::Instance.Get();
}
Inventory* Owned() {
    return Inventory::Instance.Get();
}

/// The owned style IDs of the chosen character, in the order they were bought.
std::vector<int32_t> OwnedStyles() {
    const CharacterData* owned = Catalogue() && Owned()
                                     ? Owned()->GetPurchasedCharacterSet(Catalogue()->ChosenCharacterIndex())
                                     : nullptr;
    return owned ? owned->GetSkins() : std::vector<int32_t>{};
}

class CharacterChoice final : public CarouselPolicy {
public:
    std::optional<int32_t> StartIndex() const override {
        if (!Catalogue() || !Owned())
            return std::nullopt;
        return Owned()->Character_generalToPurchasedID(Catalogue()->ChosenCharacterIndex());
    }
    void Stepped(int32_t index) override {
        // The old style number was chosen for the previous character, so it is reset before the
        // new one is selected.
        if (Catalogue())
            Catalogue()->SetChosenStyleIndex(0);
        Select(index, true);
    }
    void Select(int32_t index, bool) override {
        if (!Catalogue() || !Owned())
            return;
        const int32_t general = Owned()->Character_purchasedToGeneralID(index);
        // Both indices get the same general ID, so they stay in step.
        Catalogue()->SetCharacterIndex(general);
        Catalogue()->SetChosenCharacterIndex(general);
    }
};

class StyleChoice final : public CarouselPolicy {
public:
    std::optional<int32_t> StartIndex() const override {
        if (!Catalogue() || !Owned())
            return std::nullopt;
        // A style's position depends on whose owned list it is in, so the character is passed too.
        return Owned()->Skin_generalToPurchasedIndex(Catalogue()->ChosenCharacterIndex(),
                                                     Catalogue()->ChosenStyleIndex());
    }
    void Stepped(int32_t index) override {
        const std::vector<int32_t> styles = OwnedStyles();
        // Turns a position into a style ID: with owned styles {0, 3, 5}, index 1 stores 3. A
        // position outside the list leaves the choice as it was.
        if (Catalogue() && index >= 0 && index < static_cast<int32_t>(styles.size()))
            Catalogue()->SetChosenStyleIndex(styles[index]);
    }
};

/// Both carousels open on the chosen character in the chosen style.
std::string ChosenFighter(int32_t) {
    const std::vector<std::string> set =
        Catalogue() ? Catalogue()->GetChosenCharacterSet() : std::vector<std::string>{};
    const int32_t style = Catalogue() ? Catalogue()->ChosenStyleIndex() : 0;
    return style >= 0 && style < static_cast<int32_t>(set.size()) ? set[style] : std::string{};
}

std::vector<CarouselItem> OwnedCharacters() {
    return Catalogue()
               ? ListItems(Catalogue()->GetPurchasedCharacters(), Catalogue()->GetPurchasedCharactersNames())
               : std::vector<CarouselItem>{};
}

/// The chosen character in each of its owned styles.
std::vector<CarouselItem> ChosenCharacterStyles() {
    if (!Catalogue())
        return {};
    const std::vector<std::string> set = Catalogue()->GetChosenCharacterSet();
    std::vector<std::string> models;
    // A style outside the set still gets an entry, so positions keep matching the list that
    // StyleChoice::Stepped indexes: with styles {0, 7, 2} and five models, style 2 stays at
    // position 2.
    for (const int32_t style : OwnedStyles())
        models.push_back(style >= 0 && style < static_cast<int32_t>(set.size()) ? set[style] : std::string{});
    return ListItems(models, Catalogue()->GetPurchasedSkinsNames(Catalogue()->ChosenCharacterIndex()));
}

} // namespace

CharacterCategoryCharacter::CharacterCategoryCharacter()
    : Carousel({OwnedCharacters, ChosenFighter}, std::make_unique<CharacterChoice>(),
               CarouselStand::FighterWithoutCollider) {}

// Shares ChosenFighter with the character carousel, since storing another style is enough to
// change the model it returns.
CharacterCategorySkin::CharacterCategorySkin()
    : Carousel({ChosenCharacterStyles, ChosenFighter}, std::make_unique<StyleChoice>(),
               CarouselStand::FighterWithoutCollider) {}

} // namespace game
