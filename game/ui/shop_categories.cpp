// The character, style and boost carousels of the store.
#include "game/ui/shop_categories.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"

#include <iterator>

namespace game {

namespace {
Characters* Catalogue() {
    return Characters::Instance.Get();
}
Inventory* Owned() {
    return Inventory::Instance.Get();
}
template <size_t N> std::vector<int32_t> PriceList(const int32_t (&prices)[N]) {
    return std::vector<int32_t>(std::begin(prices), std::end(prices));
}
} // namespace

// --- characters' shared part ----------------------------------------------------------------------

void ShopCategoryCharacterBase::SpawnLatest() {
    characterSet = Catalogue() ? Catalogue()->GetActualCharacterSet() : std::vector<Template>{};
    CreateInstance(characterSet.empty() ? Template{} : characterSet[0]);
    CheckInventory();
    SetInstancePosition();
}

// --- characters -----------------------------------------------------------------------------------

void ShopCategoryCharacter::OnCreate() {
    names.assign(Characters::characterNames.begin(), Characters::characterNames.end());
    prices = PriceList(kPrices);
}

void ShopCategoryCharacter::Initialize() {
    if (Catalogue())
        InitializeItems(Catalogue()->GetDefaultCharacters());
    ShopCategoryBase::Initialize();
    UpdateData();
    SpawnLatest();
}

void ShopCategoryCharacter::SetInstantceToSpawn() {
    const auto set = Catalogue() ? Catalogue()->GetActualCharacterSet() : std::vector<Template>{};
    CreateInstance(set.empty() ? Template{} : set[0]);
}

void ShopCategoryCharacter::CheckInventory() {
    isBought = Owned() && Owned()->IsCharacterAvailable(itemIndex);
    ShopCategoryBase::CheckInventory();
}

void ShopCategoryCharacter::StoreData() {
    if (Catalogue())
        Catalogue()->SetCharacterIndex(itemIndex);
}

void ShopCategoryCharacter::OnGet() {
    Inventory* inventory = Owned();
    if (!inventory || itemIndex < 0 || itemIndex >= static_cast<int32_t>(prices.size()))
        return;
    if (!inventory->RemoveCoins(prices[itemIndex]))
        return;
    inventory->AddCharacter(itemIndex, 0);
    ShopCategoryBase::OnGet();
    FireOnBuy();
}

// --- styles ---------------------------------------------------------------------------------------

void ShopCategorySkin::OnCreate() {
    names.assign(Characters::skinNames.begin(), Characters::skinNames.end());
    prices = PriceList(kPrices);
}

void ShopCategorySkin::Initialize() {
    if (Catalogue())
        InitializeItems(Catalogue()->GetActualCharacterSet());
    ShopCategoryBase::Initialize();
    SpawnLatest();
}

void ShopCategorySkin::SetInstantceToSpawn() {
    const auto set = Catalogue() ? Catalogue()->GetActualCharacterSet() : std::vector<Template>{};
    const int32_t style = Catalogue() ? Catalogue()->StyleIndex() : 0;
    CreateInstance(style >= 0 && style < static_cast<int32_t>(set.size()) ? set[style] : Template{});
}

void ShopCategorySkin::CheckInventory() {
    const int32_t character = Catalogue() ? Catalogue()->CharacterIndex() : 0;
    isBought = Owned() && Owned()->IsSkinAvailable(character, itemIndex);
    ShopCategoryBase::CheckInventory();
    if (!Owned() || !Owned()->IsCharacterAvailable(character))
        UpdateUI(false, true);
}

void ShopCategorySkin::StoreData() {
    if (Catalogue())
        Catalogue()->SetStyleIndex(itemIndex);
}

void ShopCategorySkin::OnGet() {
    Inventory* inventory = Owned();
    if (!inventory || !Catalogue() || itemIndex < 0 || itemIndex >= static_cast<int32_t>(prices.size()))
        return;
    const int32_t character = Catalogue()->CharacterIndex();
    if (!inventory->IsCharacterAvailable(character))
        return;
    if (!inventory->RemoveCoins(prices[itemIndex]))
        return;
    inventory->AddSkin(character, itemIndex);
    ShopCategoryBase::OnGet();
    FireOnBuy();
}

// --- boosts ---------------------------------------------------------------------------------------

void ShopCategoryBoost::OnCreate() {
    names = {"boost", "power punch"};
    prices = PriceList(kPrices);
}

void ShopCategoryBoost::Initialize() {
    InitializeItems(templates);
    ShopCategoryBase::Initialize();
    SpawnLatest();
}

void ShopCategoryBoost::SetInstantceToSpawn() {
    if (itemIndex < 0 || itemIndex >= ItemCount())
        return;
    CreateInstance(items[itemIndex]);
    const engine::SceneObject* model = instance.Get();
    engine::LogInfo(Describe() + " SetInstanceToSpawn " + (model ? model->Name() : std::string("none")));
}

void ShopCategoryBoost::CheckInventory() {
    isBought = Owned() && Owned()->IsBoostAvailable(itemIndex);
    ShopCategoryBase::CheckInventory();
}

void ShopCategoryBoost::OnGet() {
    Inventory* inventory = Owned();
    if (!inventory || itemIndex < 0 || itemIndex >= static_cast<int32_t>(prices.size()))
        return;
    if (inventory->IsBoostAvailable(itemIndex))
        return;
    if (!inventory->RemoveCoins(prices[itemIndex]))
        return;
    inventory->AddBoost(itemIndex);
    ShopCategoryBase::OnGet();
}

} // namespace game
