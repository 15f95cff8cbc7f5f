// Coin and XP labels of the main menu.
#include "game/ui/balance_label.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/progression/inventory.h"

#include <string>

namespace game {

void BalanceLabel::OnFrameTick() {
    auto* text = Object().GetComponent<engine::ui::Text>();
    const Inventory* inventory = Inventory::Instance.Get();
    if (!text || !inventory)
        return;
    text->SetText(std::to_string(kind == Kind::Coins ? inventory->Coins() : inventory->XP()));
}

} // namespace game
