// The two character selection carousels, one per tab of the fighters screen: the owned characters,
// and the owned styles of the chosen character. Everything they show is owned, so there is no
// price, no buy button and no greying. A step writes the choice at once into the catalogue's
// chosen indices, which the match spawns read and the inventory saves.
#pragma once

#include "game/ui/carousel.h"

namespace game {

/// A step sets the chosen style back to normal and shows the next owned character in it.
class CharacterCategoryCharacter : public Carousel {
public:
    CharacterCategoryCharacter();
};

/// Lists the owned styles of the chosen character in the order they were bought.
class CharacterCategorySkin : public Carousel {
public:
    CharacterCategorySkin();
};

} // namespace game
