// The three store carousels, one per tab of the store: characters (the normal style of each of the
// nine), the styles of the character last shown in the character tab, and the boosts. Each sells
// its shown item for coins and greys the model of an item not owned. `Shop` marks the store screen
// and has no behaviour.
#pragma once

#include "game/ui/carousel.h"

namespace game {

class Shop : public engine::Component {};

class ShopCategoryCharacter : public Carousel {
public:
    static constexpr int32_t kPrices[] = {0, 10, 10, 20, 20, 30, 30, 40, 40};
    ShopCategoryCharacter();
};

/// Refuses every style of a character not owned, and hides the buy button and the owned icon then.
class ShopCategorySkin : public Carousel {
public:
    static constexpr int32_t kPrices[] = {0, 10, 20, 30};
    ShopCategorySkin();
};

/// A boost is bought once.
class ShopCategoryBoost : public Carousel {
public:
    static constexpr int32_t kPrices[] = {20, 30};

    /// One model per boost, in boost order; set by the scene.
    std::vector<std::string> templates;

    ShopCategoryBoost();

protected:
    /// Also logs the model it shows.
    void SetInstantceToSpawn() override;
};

} // namespace game
