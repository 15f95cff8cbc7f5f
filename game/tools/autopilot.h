// Plays the human's fighter in headless matches in place of the joystick: it steers toward the
// nearest fighter to bump it and turns back toward the middle when the edge comes near, with a
// human's reaction time and a little aim error, so it is a fair fifth fighter.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class Player;

class Autopilot : public engine::Component {
public:
    static constexpr float kDefaultEdgeRadius = 10.0f;
    /// Distance from the arena centre to the edge of the play surface.
    float edgeRadius = kDefaultEdgeRadius;
    /// Within this distance of the edge the autopilot heads back inward.
    float edgeMargin = 2.0f;
    /// Seconds between two decisions (a human's reaction time).
    float reactionTime = 0.25f;
    /// Largest aim error, degrees.
    float aimError = 40.0f;
    /// Beyond this distance a target is not chased; the autopilot circles the middle instead.
    float chaseRange = 30.0f;

    /// Hands `fighter` (the player's) to an autopilot: its joystick controller goes, an autopilot
    /// for an island of `edgeRadius` comes (the one already there is kept).
    static Autopilot& TakeOver(engine::SceneObject& fighter, float edgeRadius);

    void OnFirstTick() override;
    void OnFrameTick() override;

private:
    engine::Vec2 Decide();
    engine::Ref<Player> m_Player;
    double m_NextDecision = 0.0;
    engine::Vec2 m_Intent{0.0f, 1.0f};
};

} // namespace game
