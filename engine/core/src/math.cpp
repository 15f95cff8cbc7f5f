// Rotation helpers: Euler angles (degrees, Z then X then Y) to and from quaternions.
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
} // namespace

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}

Quat QuatAngleAxis(float degrees, const Vec3& axis) {
    Vec3 a = Normalized(axis);
    if (a == Vec3(0.0f))
        return IdentityQuat();
    return glm::angleAxis(degrees * kDegToRad, a);
}

Quat QuatFromEuler(const Vec3& degrees) {
    // R = Ry * Rx * Rz: roll is applied first, yaw last.
    return QuatAngleAxis(degrees.y, kUp) * QuatAngleAxis(degrees.x, kRight) *
           QuatAngleAxis(degrees.z, kForward);
}

Vec3 EulerFromQuat(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // m[col][row]
    auto r = [&](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-r(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else { // looking straight up or down: roll folds into yaw
        y = std::atan2(-r(2, 0), r(0, 0));
        z = 0.0f;
    }
    return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Quat QuatLookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (f == Vec3(0.0f))
        return IdentityQuat();
    Vec3 r = glm::cross(up, f);
    if (Length(r) < 1e-6f) // forward parallel to up: pick any right vector
        r = std::fabs(f.x) < 0.9f ? glm::cross(kRight, f) : glm::cross(kForward, f);
    r = Normalized(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3 Normalized(const Vec3& v) {
    const float len = Length(v);
    return len > 1e-9f ? v / len : Vec3(0.0f);
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace engine
