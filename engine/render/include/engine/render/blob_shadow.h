// BlobShadow: a soft dark disc on the ground under its object (characters), fading as the object
// rises above `groundHeight` and hidden once it sinks below it.
#pragma once

#include "engine/core/component.h"

namespace engine::render {

class BlobShadow : public Component {
public:
    BlobShadow() = default;
    explicit BlobShadow(float radius, float opacity = 0.45f) : m_radius(radius), m_opacity(opacity) {}

    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float Opacity() const { return m_opacity; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    float GroundHeight() const { return m_groundHeight; }
    void SetGroundHeight(float y) { m_groundHeight = y; }

private:
    float m_radius = 0.7f;
    float m_opacity = 0.45f;
    float m_groundHeight = 0.0f;
};

} // namespace engine::render
