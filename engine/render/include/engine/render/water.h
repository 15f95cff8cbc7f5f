// WaterPlane: an animated sea at its object's height, a square of `size` world units centred on
// the object, with rolling waves, two toon colour bands, sparkles and a light foam line around
// a shore's outline (a circle of `foamRadius` around the object, 0 for none).
#pragma once

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine::render {

struct WaterStyle {
    Color deep = Rgb(0x1f8fd6);
    Color shallow = Rgb(0x49c6f0);
    Color foam = Rgb(0xeafaff);
    float waveHeight = 0.12f; // world units
    float waveSpeed = 1.0f;
    float foamRadius = 0.0f; // world units from the object's position
};

class WaterPlane : public Component {
public:
    WaterPlane() = default;
    WaterPlane(float size, WaterStyle style) : m_size(size), m_style(style) {}

    float Size() const { return m_size; }
    const WaterStyle& Style() const { return m_style; }
    void SetStyle(const WaterStyle& style) { m_style = style; }
    /// Height of the water surface at a world x/z at time t (what the shader draws).
    float SurfaceHeight(float x, float z, float t) const;

private:
    float m_size = 120.0f;
    WaterStyle m_style;
};

} // namespace engine::render
