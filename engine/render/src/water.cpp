// The water surface's height function, shared with the water shader (keep the two in step).
#include "engine/render/water.h"

#include "engine/core/object.h"

#include <cmath>

namespace engine::render {

float WaterPlane::SurfaceHeight(float x, float z, float t) const {
    const float s = t * m_style.waveSpeed;
    float h = std::sin(x * 0.35f + s * 1.3f) * 0.5f + std::sin(z * 0.42f - s * 1.1f) * 0.35f +
              std::sin((x + z) * 0.9f + s * 2.1f) * 0.15f;
    return Object().Position().y + h * m_style.waveHeight;
}

} // namespace engine::render
