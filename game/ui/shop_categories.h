// The three store carousels: characters (the normal style of each of the nine), the styles of the
// character last shown in the character tab, and the boosts. Each sells its shown item for coins.
// `Shop` marks the store screen and has no behaviour.
#pragma once

#include "game/ui/shop_category_base.h"

namespace game {

class Shop : public engine::Component {};

/// Shared by the carousels that show character models.
class ShopCategoryCharacterBase : public ShopCategoryBase {
public:
    /// The style templates of the character shown (Characters.GetActualCharacterSet()).
    std::vector<Template> characterSet;

    /// Shows the normal style of the character Characters.CharacterIndex.
    void SpawnLatest() override;
};

class ShopCategoryCharacter : public ShopCategoryCharacterBase {
public:
    static constexpr int32_t kPrices[] = {0, 10, 10, 20, 20, 30, 30, 40, 40};

    void OnCreate() override;
    void Initialize() override;
    /// Buys the shown character (with its normal style) if the coins suffice.
    void OnGet() override;
    void SetInstantceToSpawn() override;
    void CheckInventory() override;
    void StoreData() override;
};

class ShopCategorySkin : public ShopCategoryCharacterBase {
public:
    static constexpr int32_t kPrices[] = {0, 10, 20, 30};

    void OnCreate() override;
    void Initialize() override;
    /// Buys the shown style of the shown character; refused for a character not owned.
    void OnGet() override;
    void SetInstantceToSpawn() override;
    /// Also hides the get button and the owned icon for a character not owned.
    void CheckInventory() override;
    void StoreData() override;
};

class ShopCategoryBoost : public ShopCategoryBase {
public:
    static constexpr int32_t kPrices[] = {20, 30};

    /// One model per boost, in boost order; set by the scene.
    std::vector<Template> templates;

    void OnCreate() override;
    void Initialize() override;
    /// Buys the shown boost unless it is owned already.
    void OnGet() override;
    void SetInstantceToSpawn() override;
    void CheckInventory() override;
};

} // namespace game
