// A label that shows the inventory's coin balance or XP total as it changes, for the screens on
// which the HUD is hidden (the main menu).
#pragma once

#include "engine/core/component.h"

namespace game {

class BalanceLabel : public engine::Component {
public:
    enum class Kind { Coins, XP };
    Kind kind = Kind::Coins;

    void OnFrameTick() override;
    void OnFirstTick() override { OnFrameTick(); }
};

} // namespace game
