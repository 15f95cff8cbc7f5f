// Keeps an icon just before the text of its parent label, wherever the centred text starts, so a
// price or an XP progress reads as one group however long it is.
#pragma once

#include "engine/core/component.h"

namespace game {

class LeadingIcon : public engine::Component {
public:
    /// Canvas units between the icon and the text.
    float gap = 8.0f;

    void OnFirstTick() override { OnLateTick(); }
    void OnLateTick() override;
};

} // namespace game
