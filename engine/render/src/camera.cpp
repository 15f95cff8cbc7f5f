// Camera matrices and the world <-> screen conversions.
#include "engine/render/camera.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

Camera* Camera::Main(const Engine& engine) {
    for (Camera* camera : engine.FindObjectsOfType<Camera>())
        if (camera->IsMain() && camera->IsActiveAndEnabled())
            return camera;
    return nullptr;
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    m_near = std::max(1e-4f, nearClip);
    m_far = std::max(m_near * 2.0f, farClip);
}

void Camera::SetPixelSize(const Vec2& size) {
    m_pixelSize = Vec2(std::max(1.0f, size.x), std::max(1.0f, size.y));
}

Mat4 Camera::ViewMatrix() const {
    // Camera space: x along the object's right, y along its up, and -z along its forward (+Z).
    // The engine's axes (+X right of +Z forward, +Y up) are left-handed, so this view mirrors
    // relative to glm's right-handed rotations; the GL renderer takes clockwise triangles as front.
    const SceneObject& o = Object();
    const Quat rot = o.Rotation();
    const glm::mat3 basis(rot * kRight, rot * kUp, -(rot * kForward));
    const glm::mat3 inv = glm::transpose(basis);
    Mat4 view(inv);
    view[3] = Vec4(-(inv * o.Position()), 1.0f);
    return view;
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(m_fov), Aspect(), m_near, m_far);
}

Vec3 Camera::WorldToScreen(const Vec3& world) const {
    Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    float depth = -view.z; // distance in front of the camera
    Vec4 clip = ProjectionMatrix() * view;
    if (std::abs(clip.w) < 1e-7f)
        return Vec3(m_pixelSize * 0.5f, depth);
    Vec3 ndc = Vec3(clip) / clip.w;
    float x = (ndc.x * 0.5f + 0.5f) * m_pixelSize.x;
    float y = (1.0f - (ndc.y * 0.5f + 0.5f)) * m_pixelSize.y;
    return Vec3(x, y, depth);
}

Ray Camera::ScreenToRay(const Vec2& pixel) const {
    float nx = pixel.x / m_pixelSize.x * 2.0f - 1.0f;
    float ny = 1.0f - pixel.y / m_pixelSize.y * 2.0f;
    Mat4 inv = glm::inverse(ViewProjection());
    Vec4 nearPoint = inv * Vec4(nx, ny, -1.0f, 1.0f);
    Vec4 farPoint = inv * Vec4(nx, ny, 1.0f, 1.0f);
    Vec3 a = Vec3(nearPoint) / nearPoint.w;
    Vec3 b = Vec3(farPoint) / farPoint.w;
    Ray ray;
    ray.origin = Object().Position();
    ray.direction = glm::normalize(b - a);
    return ray;
}

} // namespace engine::render
