// The widgets a carousel screen shares between its tabs: the tab row, the step arrows on either
// side of the model, the item's name, its price (or XP progress) with an icon, the owned tick (or
// the lock of an item for sale), a line about the item, and the action button (buy or play) in its
// animated holder.
#pragma once

#include "engine/ui/image.h"
#include "game/ui/carousel.h"
#include "menu_kit.h"

#include <string>

namespace content::menus {

struct CarouselPanel {
    engine::SceneObject* tabRow = nullptr;
    engine::ui::ToggleGroup* group = nullptr;
    engine::ui::Button* previous = nullptr;
    engine::ui::Button* next = nullptr;
    engine::ui::Text* name = nullptr;
    engine::ui::Text* price = nullptr; // null without a price row
    engine::SceneObject* priceIcon = nullptr;
    engine::ui::Text* description = nullptr; // null without a description line
    engine::SceneObject* action = nullptr;
    engine::SceneObject* check = nullptr; // null without the owned tick
    engine::SceneObject* lock = nullptr;  // null without the lock of items for sale
};

struct CarouselPanelStyle {
    bool price = true;
    /// The owned tick at the end of the name plate.
    bool check = true;
    /// The lock in the tick's place for an item not owned, and a line under the price.
    bool lock = false;
    bool description = false;
    engine::ui::Shape priceIcon = engine::ui::Shape::Coin;
    engine::ui::Color priceTint = engine::ui::ColorFromBytes(255, 205, 60);
    std::string actionLabel; // "" for none
    engine::ui::Color actionColor = palette::kLeaf;
    engine::ui::Shape actionIcon = engine::ui::Shape::Rect;
    std::string actionName = "GetButton";
};

CarouselPanel MakeCarouselPanel(engine::Engine& engine, engine::SceneObject& canvas,
                                const CarouselPanelStyle& style);

/// A tab of the panel's row, `index` of `count`, selected when `on`.
engine::SceneObject& AddCarouselTab(engine::Engine& engine, CarouselPanel& panel, const std::string& name,
                                    const std::string& label, int index, int count, bool on);

/// Gives the carousel the panel's widgets and the model holder, and lets it spin.
void WireCarousel(game::Carousel& carousel, const CarouselPanel& panel, engine::SceneObject& holder);

/// Binds the tab's toggle to its look and to the carousel on it, in that order.
void BindTab(engine::SceneObject& tab, game::Carousel& carousel);

} // namespace content::menus
