// Shows one picture, drawn at random from its list, in the image element of its object.
#pragma once

#include "engine/core/component.h"

#include <string>
#include <vector>

namespace game {

class Flags : public engine::Component {
public:
    /// Picture names, set in the scene.
    std::vector<std::string> flags;
    /// Index shown by the first tick; -1 before (or with an empty list).
    int shownIndex = -1;

    void OnFirstTick() override;
};

} // namespace game
