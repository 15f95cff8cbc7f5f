// DirectionalLight: the sun of a scene, shining along its object's forward (+Z) direction, with an
// intensity and the scene's ambient colour. The renderer uses the first enabled one.
#pragma once

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine::render {

class DirectionalLight : public Component {
public:
    DirectionalLight() = default;
    DirectionalLight(const Color& color, float intensity, const Color& ambient)
        : m_color(color), m_intensity(intensity), m_ambient(ambient) {}

    Color GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    Color Ambient() const { return m_ambient; }
    void SetAmbient(const Color& ambient) { m_ambient = ambient; }
    /// Unit direction the light travels in world space.
    Vec3 Direction() const;

private:
    Color m_color = Rgb(0xfff4e0);
    float m_intensity = 1.0f;
    Color m_ambient = Rgb(0x8a9bb8);
};

} // namespace engine::render
