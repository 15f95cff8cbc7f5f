// Character and style selection carousels.
#include "game/ui/character_categories.h"

#include "engine/core/log.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/ui/carousel_parts.h"

namespace game {

namespace {
Characters* Catalogue() {
    return Characters::Instance.Get();
}
Inventory* Owned() {
    return Inventory::Instance.Get();
}
template <typename T> bool InRange(const std::vector<T>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size());
}
} // namespace

// --- characters -----------------------------------------------------------------------------------

void CharacterCategoryCharacter::OnFirstTick() {
    OnActiveStateChange();
}

void CharacterCategoryCharacter::Initialize() {
    if (Catalogue())
        InitializeItems(Catalogue()->GetPurchasedCharacters());
    CharacterCategoryBase::Initialize();
    UpdateData();
    SpawnLatest();
    StoreData();
}

void CharacterCategoryCharacter::Next() {
    if (Catalogue())
        Catalogue()->SetChosenStyleIndex(0);
    CharacterCategoryBase::Next();
}

void CharacterCategoryCharacter::Previous() {
    if (Catalogue())
        Catalogue()->SetChosenStyleIndex(0);
    CharacterCategoryBase::Previous();
}

void CharacterCategoryCharacter::SetInstantceToSpawn() {
    const auto owned = Catalogue() ? Catalogue()->GetPurchasedCharacters() : std::vector<Template>{};
    CreateInstance(InRange(owned, itemIndex) ? owned[itemIndex] : Template{});
}

void CharacterCategoryCharacter::UpdateUI() {
    const auto names = Catalogue() ? Catalogue()->GetPurchasedCharactersNames() : std::vector<std::string>{};
    if (!InRange(names, itemIndex)) {
        engine::LogError(Describe() + " UpdateUI() owned character name not found at " +
                         std::to_string(itemIndex));
        return;
    }
    carousel::SetLabel(nameLabel, names[itemIndex]);
}

void CharacterCategoryCharacter::UpdateData() {
    if (Catalogue() && Owned())
        itemIndex = Owned()->Character_generalToPurchasedID(Catalogue()->ChosenCharacterIndex());
}

void CharacterCategoryCharacter::StoreData() {
    if (!Catalogue() || !Owned())
        return;
    const int32_t general = Owned()->Character_purchasedToGeneralID(itemIndex);
    Catalogue()->SetCharacterIndex(general);
    Catalogue()->SetChosenCharacterIndex(general);
}

// --- styles ---------------------------------------------------------------------------------------

void CharacterCategorySkin::Initialize() {
    const CharacterData* owned = Catalogue() && Owned()
                                     ? Owned()->GetPurchasedCharacterSet(Catalogue()->ChosenCharacterIndex())
                                     : nullptr;
    InitializeItems(owned ? owned->GetSkins() : std::vector<int32_t>{});
    CharacterCategoryBase::Initialize();
    UpdateData();
    SpawnLatest();
}

void CharacterCategorySkin::SetInstantceToSpawn() {
    const auto set = Catalogue() ? Catalogue()->GetChosenCharacterSet() : std::vector<Template>{};
    const int32_t style = Catalogue() ? Catalogue()->ChosenStyleIndex() : 0;
    CreateInstance(InRange(set, style) ? set[style] : Template{});
}

void CharacterCategorySkin::UpdateUI() {
    const auto names = Catalogue() ? Catalogue()->GetPurchasedSkinsNames(Catalogue()->ChosenCharacterIndex())
                                   : std::vector<std::string>{};
    if (InRange(names, itemIndex))
        carousel::SetLabel(nameLabel, names[itemIndex]);
}

void CharacterCategorySkin::UpdateData() {
    if (Catalogue() && Owned())
        itemIndex = Owned()->Skin_generalToPurchasedIndex(Catalogue()->ChosenCharacterIndex(),
                                                          Catalogue()->ChosenStyleIndex());
}

void CharacterCategorySkin::StoreData() {
    if (Catalogue() && InRange(itemIds, itemIndex))
        Catalogue()->SetChosenStyleIndex(itemIds[itemIndex]);
}

} // namespace game
