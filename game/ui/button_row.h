// A row of buttons kept centred on its screen whatever is shown: on a screen wider than tall the
// shown buttons stand side by side, in order, centred as a group; upright (where they stand one
// above the other) each is centred on its own. Only the horizontal position changes; the rest of
// each button's placement stays its own (OrientationLayout).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class ButtonRow : public engine::Component {
public:
    /// Left to right.
    std::vector<engine::ObjectRef> buttons;
    /// Canvas units between two buttons side by side.
    float gap = 20.0f;

    void OnFirstTick() override { Arrange(); }
    void OnLateTick() override { Arrange(); }
    void Arrange();
};

} // namespace game
