// A small stand-in for a navigation-mesh agent and surface, used by the bots until the engine's
// navigation module is available: the surface learns the walkable disc of the arena from the
// static colliders of its layers, and the agent steers in a straight line toward its destination
// (snapped into that disc), slowing down inside its stopping distance. Its position updating can
// be switched off so a rigid body moves the bot; it is then told the body's position every late
// tick. The island shapes are close to convex and the waypoints well inside, so straight paths
// between them stay on the island.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>

namespace game {

class BotNavSurface : public engine::Component {
public:
    /// Layers whose static colliders make the walkable ground.
    uint32_t layerMask = 1u;
    /// How far paths keep from the edge of the ground (metres).
    float agentRadius = 1.0f;

    /// Measures the ground: the disc inside the colliders' bounds, less the agent radius.
    /// False when no ground collider was found.
    bool BuildNavMesh();
    bool IsBuilt() const { return m_Built; }
    engine::Vec3 Center() const { return m_Center; }
    float Radius() const { return m_Radius; }
    /// The nearest point of the walkable disc (at ground height).
    engine::Vec3 Snap(const engine::Vec3& point) const;

    /// The surface of the loaded arena, or null.
    static BotNavSurface* Find(const engine::Engine& engine);

private:
    bool m_Built = false;
    engine::Vec3 m_Center{0.0f};
    float m_Radius = 0.0f;
};

class BotNavAgent : public engine::Component {
public:
    float speed = 5.5f;
    float acceleration = 20.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.65f;

    bool IsStopped() const { return m_Stopped; }
    void SetStopped(bool stopped) { m_Stopped = stopped; }
    /// Asks for a path to `destination`; false (and no change) when there is no surface or the
    /// point is not finite.
    bool SetDestination(const engine::Vec3& destination);
    /// The current destination (the snapped point); the agent's position before any request.
    engine::Vec3 Destination() const { return m_HasPath ? m_Destination : Position(); }
    bool HasPath() const { return m_HasPath; }
    /// Straight-line distance left to the destination; 0 without a path.
    float RemainingDistance() const;
    /// The velocity the agent wants now: toward the destination at `speed`, slowing inside the
    /// stopping distance; zero without a path.
    engine::Vec3 DesiredVelocity() const;
    void SetUpdatePosition(bool update) { m_UpdatePosition = update; }
    bool UpdatePosition() const { return m_UpdatePosition; }
    /// Where the agent is when it does not move its object itself.
    void SetNextPosition(const engine::Vec3& position) { m_Simulated = position; }
    engine::Vec3 Position() const;

    void OnEnable() override;
    void OnFrameTick() override;

private:
    bool m_Stopped = false;
    bool m_HasPath = false;
    bool m_UpdatePosition = true;
    engine::Vec3 m_Destination{0.0f};
    engine::Vec3 m_Simulated{0.0f};
    engine::Vec3 m_Velocity{0.0f};
};

} // namespace game
