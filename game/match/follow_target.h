// The follow camera on the camera rig (the parent of the main camera): follows the own player
// from behind at a fixed height, stops when told to, and glides in front of a winning player.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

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

    void OnCreate() override;
    void OnPlayerSpawn(engine::SceneObject* player);
    void SetActive(bool key) { isEnabled = key; }
    void MoveTowardVinner();
    void OnFrameTick() override;
    void Move();
    void RotateTowardVinner();
};

} // namespace game
