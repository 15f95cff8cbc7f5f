// The bots' straight-line navigation.
#include "game/bots/bot_nav_agent.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

// Reduces the bounds of static colliders to one flat disc, then steers agents in a straight line
// to a target pulled into that disc. A build must succeed before SetDestination accepts a target,
// since Find skips unbuilt surfaces. The stored point is compared with Position on the ground
// plane only, so height never affects steering. OnFrameTick applies the resulting velocity only
// while position updating is on.
bool BotNavSurface::BuildNavMesh() {
    // The bounds start inverted, so the first collider found replaces both corners.
    engine::Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    GetEngine().ForEachObject([&](engine::SceneObject& o) {
        if (!o.ActiveInHierarchy() || !(engine::Layers::Bit(o.Layer()) & layerMask))
            return;
        for (engine::Collider* c : o.GetComponents<engine::Collider>()) {
            if (!c->IsActiveAndEnabled() || c->IsTrigger() || c->AttachedRigidBody())
                continue;
            engine::Vec3 a, b;
            c->WorldBounds(a, b);
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
            any = true;
        }
    });
    m_Built = any;
    if (!any)
        return false;
    m_Center = {(lo.x + hi.x) * 0.5f, hi.y, (lo.z + hi.z) * 0.5f};
    // The shorter side sets the radius: ground of 40 by 30 with agentRadius 1 gives 15 - 1 = 14.
    // Ground narrower than twice agentRadius gives 0, and Snap then returns the centre for every
    // point.
    m_Radius = std::max(0.0f, std::min(hi.x - lo.x, hi.z - lo.z) * 0.5f - agentRadius);
    return true;
}

engine::Vec3 BotNavSurface::Snap(const engine::Vec3& point) const {
    engine::Vec3 d{point.x - m_Center.x, 0.0f, point.z - m_Center.z};
    const float len = engine::Length(d);
    if (len > m_Radius && len > 0.0f)
        d *= m_Radius / len;
    return {m_Center.x + d.x, m_Center.y, m_Center.z + d.z};
}

BotNavSurface* BotNavSurface::Find(const engine::Engine& engine) {
    for (BotNavSurface* s : engine.FindObjectsOfType<BotNavSurface>())
        if (s->IsBuilt())
            return s;
    return nullptr;
}

void BotNavAgent::OnEnable() {
    m_Simulated = Object().Position();
}

engine::Vec3 BotNavAgent::Position() const {
    return m_UpdatePosition ? Object().Position() : m_Simulated;
}

bool BotNavAgent::SetDestination(const engine::Vec3& destination) {
    if (!engine::IsFinite(destination))
        return false;
    const BotNavSurface* surface = BotNavSurface::Find(GetEngine());
    if (!surface)
        return false;
    m_Destination = surface->Snap(destination);
    m_HasPath = true;
    return true;
}

float BotNavAgent::RemainingDistance() const {
    if (!m_HasPath)
        return 0.0f;
    const engine::Vec3 p = Position();
    return engine::Length(engine::Vec3(m_Destination.x - p.x, 0.0f, m_Destination.z - p.z));
}

engine::Vec3 BotNavAgent::DesiredVelocity() const {
    if (!m_HasPath || m_Stopped)
        return engine::Vec3(0.0f);
    const engine::Vec3 p = Position();
    const engine::Vec3 d{m_Destination.x - p.x, 0.0f, m_Destination.z - p.z};
    const float dist = engine::Length(d);
    if (dist < 1e-3f)
        return engine::Vec3(0.0f);
    float s = speed;
    // Slows in proportion to the distance left: at speed 5.5 and stoppingDistance 2, an agent 1
    // unit away wants 2.75.
    if (stoppingDistance > 0.0f && dist < stoppingDistance)
        s *= dist / stoppingDistance;
    return d * (s / dist);
}

void BotNavAgent::OnFrameTick() {
    if (!m_UpdatePosition || m_Stopped || !m_HasPath)
        return;
    // Moves its own object when nothing else does.
    const float dt = GetEngine().GetTime().DeltaTime();
    const engine::Vec3 want = DesiredVelocity();
    const engine::Vec3 dv = want - m_Velocity;
    const float maxDv = acceleration * dt;
    const float len = engine::Length(dv);
    // Limits the change of velocity per frame: acceleration 20 over 0.02 s allows 0.4, and a
    // smaller change is taken whole.
    m_Velocity += len > maxDv && len > 0.0f ? dv * (maxDv / len) : dv;
    Object().Translate(m_Velocity * dt);
}

} // namespace game
