// The follow camera on the camera rig (the parent of the main camera): follows the own player
// from behind at a fixed height, stops when told to, and glides in front of a winning player.
// While it follows, the camera keeps the island's width in view at any screen shape: on a screen
// taller than wide it looks down more steeply, opens its field of view a little and backs away
// along its view from the point it looks at, as far as the width needs (FrameIsland), and it
// looks at the island's centre rather than at the player (in between on a screen near square):
// the whole island stays in view, the player's fighter on it.
// While it lives, the window knows a match is played (a lower render scale when frames run long,
// the screen kept awake in the browser).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::render {
class Camera;
}

namespace game {

/// The main camera's placement under its rig that keeps a width in view.
struct IslandFraming {
    engine::Vec3 localPosition;
    float pitch;             // degrees, down from the horizon
    float fieldOfView;       // vertical, degrees
    engine::Vec3 look{0.0f}; // the ground point looked at, in the rig's space (FrameIsland's result)
};

/// How much a screen of `aspect` (width / height) counts as upright: 0 at square or wider, 1 at
/// 0.45 (a tall phone) or taller.
float UprightShare(float aspect);

/// Framing for a screen of `aspect` (width / height): the camera's resting placement (`base`,
/// made for a wide screen; `groundBelow` is how far ground level lies below the rig) looks at the
/// same ground point, steeper and wider as the screen gets taller (up to `steeperBy` degrees of
/// pitch and `widerBy` of field of view at aspect 0.45), from at least as far as the whole
/// `halfWidth` (world units either side of that point) needs across the screen.
IslandFraming FrameIsland(const IslandFraming& base, float groundBelow, float aspect, float halfWidth,
                          float steeperBy = 22.0f, float widerBy = 14.0f);

class FollowTarget : public engine::Component {
public:
    /// Height of the rig above ground level 0 while following.
    float distanceY = 3.5f;
    /// Distance of the rig behind the player along the world z axis.
    float distanceZ = 1.8f;
    /// Resting orientation of the rig while following, Euler degrees.
    engine::Vec3 tilt{0.0f};
    engine::ObjectRef target;
    bool isEnabled = false;
    bool canRotateTowardPlayer = false;
    /// Half the width kept in view (the island's radius and a margin); 0 leaves the camera alone.
    float islandHalfWidth = 0.0f;
    /// The island's centre, which an upright screen looks at.
    engine::Vec3 islandCenter{0.0f};

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateTick() override;
    void OnPlayerSpawn(engine::SceneObject* player);
    void SetActive(bool key) { isEnabled = key; }
    void MoveTowardVinner();
    void OnFrameTick() override;
    void Move();
    void RotateTowardVinner();

private:
    /// Places the main camera under the rig for the screen's shape (or back at rest).
    void Frame();

    bool m_HaveBase = false;
    IslandFraming m_Base{};    // the camera's placement as the arena made it
    float m_Upright = 0.0f;    // UprightShare of the screen, as last framed
    engine::Vec3 m_Look{0.0f}; // the framing's ground point in the rig's space
};

} // namespace game
