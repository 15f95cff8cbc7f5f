// The three store carousels, one per tab of the store: characters (the normal style of each of the
// nine), the styles of the character last shown in the character tab, and the boosts. Each sells
// its shown item for coins: an item not owned shows in its own colours with a lock and its price,
// an owned one says OWNED. `Shop` marks the store screen.
#pragma once

#include "game/ui/carousel.h"

namespace game {

class Shop : public engine::Component {
public:
    /// The price line of an owned item.
    static constexpr const char* kOwned = "OWNED";
};

class ShopCategoryCharacter : public Carousel {
public:
    static constexpr int32_t kPrices[] = {0, 10, 10, 20, 20, 30, 30, 40, 40};
    ShopCategoryCharacter();
};

/// Refuses every style of a character not owned: no buy button then, and the price line says to buy
/// the character first.
class ShopCategorySkin : public Carousel {
public:
    static constexpr int32_t kPrices[] = {0, 10, 20, 30};
    ShopCategorySkin();
};

/// A boost is bought once.
class ShopCategoryBoost : public Carousel {
public:
    static constexpr int32_t kPrices[] = {20, 30};
    /// What each boost is, in boost order, on the line under the price.
    static constexpr const char* kDescriptions[] = {
        "A ROCKET ON YOUR FIRST BUMP",
        "A GOLDEN GLOVE TO COLLECT",
    };

    /// One model per boost, in boost order; set by the scene.
    std::vector<std::string> templates;

    ShopCategoryBoost();
};

} // namespace game
