// NavAgent: plans on the surface under it, keeps a path corridor that follows the agent's
// position, and reads the corners ahead for the desired velocity and the remaining distance.
#include "engine/nav/nav_agent.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_system.h"
#include "nav_internal.h"

#include <algorithm>
#include <cmath>

namespace engine::nav {

namespace {

/// Within this of the path's end (metres) an agent has arrived, whatever its stopping distance.
constexpr float kArrivalTolerance = 0.1f;

// Forgets the path but keeps `position` and `requested`. The corridor goes back to an empty one at
// the agent's position, and dropping `cacheValid` makes the next Refresh empty the corners and the
// remaining distance.
void ClearPath(AgentState& s) {
    s.corridor.reset(0, &s.position.x);
    s.hasPath = false;
    s.status = PathStatus::None;
    s.surface = nullptr;
    s.cacheValid = false;
}

/// Plans from `from` to the mesh point nearest `target` on the surface under `from`.
bool PlanPath(AgentState& s, const NavSystem& system, const Vec3& from, const Vec3& target) {
    // Each early return below comes before the first write to `s`, so a failed plan leaves the old
    // path as it was. SetNextPosition relies on this, while SetDestination and Validate clear the
    // path themselves.
    NavMeshSurface* surface = system.SurfaceAt(from);
    if (!surface)
        return false;
    const NavMeshData& d = *surface->Data();
    Vec3 start, end;
    const dtPolyRef startRef = d.Nearest(from, start);
    const dtPolyRef endRef = d.Nearest(target, end);
    if (!startRef || !endRef)
        return false;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        d.query->findPath(startRef, endRef, &start.x, &end.x, &d.filter, path, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0)
        return false;
    // Detour also succeeds when it cannot get to the end polygon or the path fills the buffer; the
    // last polygon then differs from `endRef`. The path must end on that last polygon, so its end
    // becomes the point there closest to the target.
    const bool partial = path[count - 1] != endRef;
    Vec3 pathEnd = end;
    if (partial)
        d.query->closestPointOnPoly(path[count - 1], &end.x, &pathEnd.x, nullptr);
    // `reset` sets the corridor's position and cuts it down to the start polygon, so it has to
    // come before `setCorridor`, which sets the target and copies the polygons out of the local
    // array.
    s.corridor.reset(startRef, &start.x);
    s.corridor.setCorridor(&pathEnd.x, path, count);
    s.surface = surface;
    // Validate compares this with the surface's current serial: after a rebake the polygon
    // references in the corridor no longer belong to the mesh.
    s.serial = surface->BuildSerial();
    s.hasPath = true;
    s.status = partial ? PathStatus::Partial : PathStatus::Complete;
    s.target = pathEnd;
    s.cacheValid = false;
    return true;
}

bool Finite(float v) {
    return std::isfinite(v);
}

/// Distance across the ground: the agent's position is its body's, which stands a little off
/// the mesh's approximate surface.
float Across(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

} // namespace

NavAgent::NavAgent() : m_state(std::make_unique<AgentState>()) {
    m_state->corridor.init(kMaxPathPolys);
}

NavAgent::~NavAgent() = default;

void NavAgent::SetSpeed(float speed) {
    if (!Finite(speed) || speed < 0.0f) {
        LogError(Str(Describe(), ": speed ", speed, " ignored"));
        return;
    }
    m_speed = speed;
}

void NavAgent::SetAcceleration(float acceleration) {
    // Zero is refused here, though not for speed: without acceleration the braking limit in
    // DesiredVelocity would be 0 at any distance, and OnFrameTick could never change the velocity.
    if (!Finite(acceleration) || acceleration <= 0.0f) {
        LogError(Str(Describe(), ": acceleration ", acceleration, " ignored"));
        return;
    }
    m_acceleration = acceleration;
}

void NavAgent::SetStoppingDistance(float distance) {
    if (!Finite(distance) || distance < 0.0f) {
        LogError(Str(Describe(), ": stopping distance ", distance, " ignored"));
        return;
    }
    m_stoppingDistance = distance;
}

void NavAgent::SetRadius(float radius) {
    if (!Finite(radius) || radius <= 0.0f) {
        LogError(Str(Describe(), ": radius ", radius, " ignored"));
        return;
    }
    m_radius = radius;
}

void NavAgent::SetHeight(float height) {
    if (!Finite(height) || height <= 0.0f) {
        LogError(Str(Describe(), ": height ", height, " ignored"));
        return;
    }
    m_height = height;
}

void NavAgent::SetUpdatePosition(bool update) {
    m_updatePosition = update;
    m_velocity = Vec3(0.0f);
}

void NavAgent::SetStopped(bool stopped) {
    m_stopped = stopped;
}

bool NavAgent::SetDestination(const Vec3& target) {
    AgentState& s = *m_state;
    if (!IsActiveAndEnabled())
        return false;
    if (!IsFinite(target)) {
        LogError(Str(Describe(), ": non-finite destination ignored"));
        return false;
    }
    s.requested = target;
    if (!PlanPath(s, NavSystem::Of(GetEngine()), s.position, target)) {
        ClearPath(s);
        return false;
    }
    return true;
}

void NavAgent::ResetPath() {
    ClearPath(*m_state);
}

// Makes sure the path belongs to an enabled surface and its current bake. Although const, it
// changes the state behind the pointer, so even HasPath or Destination may plan or clear a path.
// Code that reads `s.surface` or moves along the corridor must call it first and go on only when
// it returns true.
bool NavAgent::Validate() const {
    AgentState& s = *m_state;
    if (!s.hasPath)
        return false;
    const NavMeshSurface* surface = s.surface.Get();
    if (surface && surface->IsActiveAndEnabled() && surface->HasNavMesh() &&
        surface->BuildSerial() == s.serial)
        return true;
    // The mesh was rebaked or went away: plan again to the same target on what is there now.
    if (PlanPath(s, NavSystem::Of(GetEngine()), s.position, s.requested))
        return true;
    ClearPath(s);
    return false;
}

void NavAgent::Refresh() const {
    AgentState& s = *m_state;
    if (s.cacheValid)
        return;
    // Set before the work, so that an agent without a path is not worked out again at each query.
    // A re-plan inside Validate drops the mark, which costs one more refresh at the next query.
    s.cacheValid = true;
    s.corners.clear();
    s.remaining = 0.0f;
    if (!Validate())
        return;
    const NavMeshData& d = *s.surface->Data();
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = s.corridor.findCorners(verts, flags, polys, kMaxCorners, d.query, &d.filter);
    Vec3 previous = s.position;
    for (int i = 0; i < n; ++i) {
        const Vec3 corner = ToVec(verts + i * 3);
        s.corners.push_back(corner);
        s.remaining += i == 0 ? Across(previous, corner) : Length(corner - previous);
        previous = corner;
    }
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) {
        // At the end already, or more corners lie beyond the read-ahead: count the rest straight.
        s.remaining += n == 0 ? Across(previous, s.target) : Length(s.target - previous);
        if (n == 0)
            s.corners.push_back(s.target);
    }
}

Vec3 NavAgent::Destination() const {
    const AgentState& s = *m_state;
    return Validate() ? s.target : s.position;
}

bool NavAgent::HasPath() const {
    return Validate();
}

PathStatus NavAgent::PathStatus() const {
    return Validate() ? m_state->status : PathStatus::None;
}

float NavAgent::RemainingDistance() const {
    Refresh();
    return m_state->remaining;
}

Vec3 NavAgent::DesiredVelocity() const {
    if (!IsActiveAndEnabled() || m_stopped)
        return Vec3(0.0f);
    Refresh();
    const AgentState& s = *m_state;
    if (!s.hasPath || s.remaining <= std::max(m_stoppingDistance, kArrivalTolerance))
        return Vec3(0.0f);
    // Full speed, less near the end so that an agent braking at its acceleration stops there.
    const float left = s.remaining - m_stoppingDistance;
    // Braking from speed v at deceleration a takes v * v / (2 * a) metres, solved here for v. With
    // the defaults (3.5 m/s, 8 m/s^2, stopping distance 0) full speed holds until about 0.77 m
    // from the end; at 0.5 m the limit is 2.83 m/s.
    const float speed = std::min(m_speed, std::sqrt(2.0f * m_acceleration * std::max(0.0f, left)));
    for (const Vec3& corner : s.corners) {
        const Vec3 toward(corner.x - s.position.x, 0.0f, corner.z - s.position.z);
        // A corner at the agent, or straight above or below it, gives no direction across the
        // ground to normalise, so the next one is tried.
        if (Length(toward) > 1e-3f)
            return Normalized(toward) * speed;
    }
    return Vec3(0.0f);
}

std::vector<Vec3> NavAgent::Corners() const {
    Refresh();
    return m_state->hasPath ? m_state->corners : std::vector<Vec3>{};
}

void NavAgent::SetNextPosition(const Vec3& position) {
    if (!IsFinite(position)) {
        LogError(Str(Describe(), ": non-finite position ignored"));
        return;
    }
    AgentState& s = *m_state;
    s.position = position;
    s.cacheValid = false;
    if (!Validate())
        return;
    const NavMeshData& d = *s.surface->Data();
    s.corridor.movePosition(&position.x, d.query, &d.filter);
    // The corridor slides along the mesh; an agent far from where it could slide (knocked
    // away, teleported) gets a fresh path, or keeps steering back to the old one.
    const Vec3 onPath = ToVec(s.corridor.getPos());
    const Vec3 drift = onPath - position;
    // The default radius of 0.5 gives a limit of 1 m, which is also the least; a radius of 0.8
    // gives 1.6 m. PlanPath's result can be ignored because a failure keeps the old path.
    if (std::hypot(drift.x, drift.z) > std::max(2.0f * m_radius, 1.0f) || std::fabs(drift.y) > m_height)
        PlanPath(s, NavSystem::Of(GetEngine()), position, s.requested);
}

Vec3 NavAgent::NextPosition() const {
    return m_state->position;
}

bool NavAgent::IsOnNavMesh() const {
    return NavSystem::Of(GetEngine()).SurfaceAt(m_state->position) != nullptr;
}

void NavAgent::OnEnable() {
    AgentState& s = *m_state;
    s.position = Object().Position();
    // Taken together with the position, so that the first frame tick does not see the object's
    // placement as a move by other code.
    s.writtenVersion = Object().TransformVersion();
    s.cacheValid = false;
}

void NavAgent::OnDisable() {
    ClearPath(*m_state);
    m_velocity = Vec3(0.0f);
}

void NavAgent::OnFrameTick() {
    if (!m_updatePosition)
        return;
    AgentState& s = *m_state;
    SceneObject& object = Object();
    if (object.TransformVersion() != s.writtenVersion)
        SetNextPosition(object.Position()); // moved by game code: follow it
    const float dt = GetEngine().GetTime().DeltaTime();
    if (dt <= 0.0f)
        return;
    // The velocity changes by at most acceleration times dt: at 8 m/s^2 and 0.02 s that is 0.16
    // m/s a tick, so 3.5 m/s takes 22 ticks from rest. The same limit brakes an agent that was
    // stopped or lost its path.
    Vec3 change = DesiredVelocity() - m_velocity;
    const float most = m_acceleration * dt;
    if (Length(change) > most)
        change = Normalized(change) * most;
    m_velocity += change;
    if (Length(m_velocity) < 1e-6f) {
        m_velocity = Vec3(0.0f);
        return;
    }
    Vec3 next = s.position + m_velocity * dt;
    // On a path the corridor decides the position: it keeps the step on the mesh and supplies the
    // height, since the desired velocity is horizontal. Without a path the velocity left over
    // carries the agent straight on while it brakes.
    if (Validate()) {
        const NavMeshData& d = *s.surface->Data();
        s.corridor.movePosition(&next.x, d.query, &d.filter);
        next = ToVec(s.corridor.getPos());
    }
    s.position = next;
    s.cacheValid = false;
    object.SetPosition(next);
    // Read after SetPosition, so that the next tick does not take the agent's own move for one by
    // other code.
    s.writtenVersion = object.TransformVersion();
}

} // namespace engine::nav
