// The headless stand-in for the joystick.
#include "game/tools/autopilot.h"

#include "engine/core/engine.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"

#include <cmath>
#include <limits>

namespace game {

// An autopilot that is already there returns before `edgeRadius` is looked at, so it keeps its old
// radius. Otherwise the joystick controller is destroyed before the autopilot is added.
Autopilot& Autopilot::TakeOver(engine::SceneObject& fighter, float edgeRadius) {
    if (auto* pilot = fighter.GetComponent<Autopilot>())
        return *pilot;
    if (auto* human = fighter.GetComponent<HumanController>())
        fighter.GetEngine().Destroy(*human);
    auto& pilot = fighter.AddComponent<Autopilot>();
    pilot.edgeRadius = edgeRadius;
    return pilot;
}

void Autopilot::OnFirstTick() {
    m_Player = Object().GetComponent<Player>();
}

// Decisions are spaced by the game clock, but the last intent is written again on each frame. The
// null check also covers Decide(), which uses m_Player without testing it.
void Autopilot::OnFrameTick() {
    Player* player = m_Player.Get();
    if (!player)
        return;
    const double now = GetEngine().GetTime().Now();
    if (now >= m_NextDecision) {
        m_Intent = Decide();
        // Counted from now rather than from the missed deadline, so a long frame causes no burst
        // of decisions. With frames of 0.02 s and a reaction time of 0.25 s, a decision falls on
        // every 13th frame.
        m_NextDecision = now + reactionTime;
    }
    player->MoveIntent = m_Intent;
}

engine::Vec2 Autopilot::Decide() {
    engine::Engine& eng = GetEngine();
    const engine::Vec3 p3 = Object().Position();
    // Flattened to the ground plane: from here on `y` of a 2D vector holds world z.
    const engine::Vec2 p{p3.x, p3.z};

    // The nearest living fighter.
    engine::Vec2 chase{0.0f, 0.0f};
    float best = std::numeric_limits<float>::infinity();
    if (SceneController* referee = m_Player->sceneController.Get()) {
        for (const RosterEntry& w : referee->AllWarriors()) {
            engine::SceneObject* other = w.fighter.Get();
            if (!other || other == &Object() || !w.alive)
                continue;
            const engine::Vec3 q = other->Position();
            const engine::Vec2 d{q.x - p.x, q.z - p.y};
            const float dist = glm::length(d);
            if (dist < best) {
                best = dist;
                chase = d;
            }
        }
    }
    engine::Vec2 dir;
    // `best` stays infinite when no rival was found, which fails the range test. The lower bound
    // avoids dividing by zero when two fighters share a spot.
    if (best < chaseRange && best > 1e-3f) {
        dir = chase / best;
    } else {
        // Nobody to chase: circle the middle.
        dir = glm::length(p) > 1e-3f ? engine::Vec2(-p.y, p.x) / glm::length(p) : engine::Vec2(0.0f, 1.0f);
    }

    // Back toward the middle as the edge comes near, more firmly the nearer it is.
    const float r = glm::length(p);
    const float inner = edgeRadius - edgeMargin;
    if (r > inner && r > 1e-3f) {
        const engine::Vec2 inward = -p / r;
        // With radius 10 and margin 2 the pull starts at r = 8. At r = 9, w is 0.5: a wish
        // straight outward drops from 1 to 0.5, then gets 0.75 inward, and so turns back.
        const float w = std::min(1.0f, (r - inner) / std::max(edgeMargin, 1e-3f));
        // Only the outward part of the wish is cancelled; sideways chasing may go on.
        const float outward = glm::dot(dir, -inward);
        if (outward > 0.0f)
            dir -= (-inward) * outward * w;
        dir += inward * (w * 1.5f);
        const float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : inward;
    }

    // A human's aim is not perfect.
    const float err = eng.GetRandom().Range(-aimError, aimError) * 3.14159265f / 180.0f;
    const float c = std::cos(err), s = std::sin(err);
    return {dir.x * c - dir.y * s, dir.x * s + dir.y * c};
}

} // namespace game
