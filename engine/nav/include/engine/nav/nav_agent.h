// Navigation agent component: plans a path on the navigation mesh under it and says which way to
// go. It follows path corners along a Detour path corridor (no crowd simulation): the desired
// velocity points across the ground at the next corner at the agent's speed (less near the end,
// so that braking at the agent's acceleration stops it there), and is zero while there is no
// path, while stopped and once within the stopping distance of the path's end.
//
// With position updating on (the default) the agent moves its own object along the mesh at its
// speed and acceleration every frame tick. With it off, something else moves the object (its
// rigid body) and tells the agent where it is with SetNextPosition, every late tick.
// Units: metres, seconds.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh_surface.h"

#include <memory>
#include <vector>

namespace engine::nav {

struct AgentState;

class NavAgent : public Component {
public:
    NavAgent();
    ~NavAgent() override;

    // --- settings (non-finite or negative values are logged and ignored) ----------------------
    float Speed() const { return m_speed; } ///< metres per second; 3.5 by default
    void SetSpeed(float speed);
    float Acceleration() const { return m_acceleration; } ///< m/s^2 of its own motion; 8
    void SetAcceleration(float acceleration);
    float StoppingDistance() const { return m_stoppingDistance; } ///< metres; 0
    void SetStoppingDistance(float distance);
    /// Size of the agent, metres (0.5 and 2). The mesh is baked for the surface's agent size;
    /// these only set how far the agent may drift off its path before it re-plans.
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    float Height() const { return m_height; }
    void SetHeight(float height);
    bool UpdatePosition() const { return m_updatePosition; }
    void SetUpdatePosition(bool update);
    bool IsStopped() const { return m_stopped; }
    /// A stopped agent keeps its path but wants no velocity.
    void SetStopped(bool stopped);

    // --- path ----------------------------------------------------------------------------------
    /// Plans a path to the point of the mesh nearest to `target`. False, leaving no path, when
    /// the agent is disabled, `target` is not finite, or the target or the agent is off the mesh.
    /// An unreachable target still gives a (partial) path to the nearest reachable point.
    bool SetDestination(const Vec3& target);
    /// End of the current path (the target snapped to the mesh, or the nearest reachable point);
    /// the agent's position when it has no path.
    Vec3 Destination() const;
    void ResetPath();
    bool HasPath() const;
    nav::PathStatus PathStatus() const;
    /// Metres along the path from the agent to its end (the first leg measured across the
    /// ground); 0 without a path.
    float RemainingDistance() const;
    /// Horizontal velocity toward the next corner at Speed() (slower close to the end), m/s.
    Vec3 DesiredVelocity() const;
    /// The agent's own velocity when it moves itself.
    Vec3 Velocity() const { return m_velocity; }
    /// The corners still ahead on the path, ending with its end.
    std::vector<Vec3> Corners() const;

    // --- position ------------------------------------------------------------------------------
    /// Tells the agent where its body is (with position updating off).
    void SetNextPosition(const Vec3& position);
    Vec3 NextPosition() const;
    bool IsOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrameTick() override;

private:
    bool Plan(const Vec3& from, const Vec3& target);
    bool Validate() const;
    void Refresh() const;

    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    bool m_updatePosition = true;
    bool m_stopped = false;
    Vec3 m_velocity{0.0f};
    std::unique_ptr<AgentState> m_state;
};

} // namespace engine::nav
