// Shows one picture, drawn at random from its list, in the image element of its object.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"

#include <vector>

namespace game {

class Flags : public engine::Component {
public:
    /// The pictures to draw from, set in the scene. An empty list leaves the image as it is.
    std::vector<engine::ui::Picture> flags;

    void OnFirstTick() override;
};

} // namespace game
