// The 3D stage behind a menu screen: a camera that frames a point of the world so that what stands
// there fills about the same share of the screen in portrait and in landscape (a narrow screen
// pulls the camera back), and a holder that sways gently so the model shown on it looks alive.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class MenuStage : public engine::Component {
public:
    /// The point the camera looks at, world units.
    engine::Vec3 target{0.0f, 0.3f, 0.0f};
    /// Camera distance from the target on a landscape screen, and its elevation in degrees.
    float distance = 2.0f;
    float elevation = 12.0f;
    /// Where the target appears on screen: fraction of the screen height above (+) or below (-)
    /// its centre, per orientation.
    float portraitRise = 0.06f;
    float landscapeRise = 0.02f;
    /// Where the target appears across a landscape screen: fraction of the screen width right (+)
    /// or left (-) of its centre (portrait screens keep it centred).
    float landscapeShift = 0.0f;
    /// The width the framing keeps in view at the target (world units): portrait screens pull back.
    float keepWidth = 1.6f;
    /// The swaying holder (may be none) and its sway in degrees and cycles per second.
    engine::ObjectRef holder;
    float swayDegrees = 18.0f;
    float swaySpeed = 0.12f;

    void OnFirstTick() override { Frame(); }
    void OnLateTick() override;

private:
    void Frame();
};

} // namespace game
