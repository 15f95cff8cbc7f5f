// Two placements of one UI rectangle, for a phone held upright (portrait) and sideways or a desktop
// window (landscape). The placement follows the screen's shape at the first tick and whenever the
// window turns from one shape to the other.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

/// A RectTransform placement: anchors and pivot as fractions of the parent, position and size in
/// canvas units.
struct Placement {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};

    /// Pinned to `anchor` of the parent (also the pivot), `position` away, `size` big.
    static Placement At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
};

class OrientationLayout : public engine::Component {
public:
    Placement portrait;
    Placement landscape;
    /// Leaves the height alone after the first placement (a tab's look sets it).
    bool keepHeight = false;

    /// True when the screen is taller than wide.
    static bool IsPortrait(engine::Engine& engine);
    /// Puts the placement for the screen's shape on this object's RectTransform.
    void Apply();

    void OnFirstTick() override { Apply(); }
    void OnFrameTick() override;

private:
    int m_applied = -1; // 1 portrait, 0 landscape, -1 none yet
};

} // namespace game
