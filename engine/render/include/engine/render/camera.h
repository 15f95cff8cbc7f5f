// Camera: a perspective camera on its object's transform (looking along the object's forward,
// +Z), with conversions between world points and screen pixels. Screen pixels have their origin at
// the top-left corner of the window, x right, y down; a screen point's z is its distance in front
// of the camera (negative behind it). The main camera is the first enabled camera marked main.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/color.h"

namespace engine {
class Engine;
}

namespace engine::render {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    Camera() = default;

    /// The first enabled, active camera marked main in the loaded scenes, or null.
    static Camera* Main(const Engine& engine);

    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }
    /// Vertical field of view in degrees.
    float FieldOfView() const { return m_fov; }
    void SetFieldOfView(float degrees) { m_fov = degrees; }
    float NearClip() const { return m_near; }
    float FarClip() const { return m_far; }
    void SetClipPlanes(float nearClip, float farClip);
    /// Background colour at the top of the screen and at the horizon (a vertical gradient).
    Color SkyTop() const { return m_skyTop; }
    Color SkyHorizon() const { return m_skyHorizon; }
    void SetSky(const Color& top, const Color& horizon) {
        m_skyTop = top;
        m_skyHorizon = horizon;
    }
    /// Distance fog toward the horizon colour: starts at `start`, full at `end` (world units).
    float FogStart() const { return m_fogStart; }
    float FogEnd() const { return m_fogEnd; }
    void SetFog(float start, float end) {
        m_fogStart = start;
        m_fogEnd = end;
    }

    /// Size of the target in pixels; the renderer sets it every frame (1280x720 until then).
    Vec2 PixelSize() const { return m_pixelSize; }
    void SetPixelSize(const Vec2& size);
    float Aspect() const { return m_pixelSize.y > 0.0f ? m_pixelSize.x / m_pixelSize.y : 1.0f; }

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    /// World point -> (pixel x, pixel y, distance in front of the camera).
    Vec3 WorldToScreen(const Vec3& world) const;
    /// Screen pixel -> ray from the camera through it into the world.
    Ray ScreenToRay(const Vec2& pixel) const;

private:
    bool m_main = true;
    float m_fov = 50.0f;
    float m_near = 0.1f;
    float m_far = 300.0f;
    Color m_skyTop = Rgb(0x4aa8ff);
    Color m_skyHorizon = Rgb(0xc8ecff);
    float m_fogStart = 40.0f;
    float m_fogEnd = 140.0f;
    Vec2 m_pixelSize{1280.0f, 720.0f};
};

} // namespace engine::render
