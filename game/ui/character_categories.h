// The two character selection carousels: the owned characters, and the owned styles of the chosen
// character. A step writes the choice at once into the catalogue's chosen indices, which the
// match spawns read and the inventory saves.
#pragma once

#include "game/ui/character_category_base.h"

namespace game {

class CharacterCategoryCharacter : public CharacterCategoryBase {
public:
    void OnFirstTick() override;
    void Initialize() override;
    /// The chosen style goes back to normal, then the step.
    void Next() override;
    void Previous() override;
    void SetInstantceToSpawn() override;
    /// The character's name; a failed lookup is logged and leaves the label as it is.
    void UpdateUI() override;
    void UpdateData() override;
    void StoreData() override;
};

class CharacterCategorySkin : public CharacterCategoryBase {
public:
    void Initialize() override;
    void SetInstantceToSpawn() override;
    void UpdateUI() override;
    void UpdateData() override;
    void StoreData() override;
};

} // namespace game
