// Vector, quaternion and matrix types of the engine (glm), with the rotation conventions used
// everywhere: +Y is up, +Z is forward, +X is right; Euler angles are degrees in 0..360, applied
// roll (Z) first, then pitch (X), then yaw (Y).
#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/ext/quaternion_geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

/// The identity rotation.
inline Quat IdentityQuat() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Rotation from Euler angles in degrees (Z first, then X, then Y).
Quat QuatFromEuler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation (inverse of QuatFromEuler).
Vec3 EulerFromQuat(const Quat& q);
/// Rotation of `degrees` about `axis` (normalised here).
Quat QuatAngleAxis(float degrees, const Vec3& axis);
/// Rotation that turns +Z toward `forward` keeping `up` as close as possible. Identity for a zero
/// forward vector.
Quat QuatLookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);
/// Length of v, 0 for the zero vector.
float Length(const Vec3& v);
/// v scaled to length 1; the zero vector stays zero.
Vec3 Normalized(const Vec3& v);
/// True when every component is finite (no NaN or infinity).
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

} // namespace engine
