// Colours: linear RGBA floats in 0..1 (Vec4), with helpers to write them as hex the way artists do.
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace engine::render {

using Color = Vec4;

/// 0xRRGGBB, opaque.
constexpr Color Rgb(uint32_t hex) {
    return Color(float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f,
                 float(hex & 0xff) / 255.0f, 1.0f);
}
/// 0xRRGGBBAA.
constexpr Color Rgba(uint32_t hex) {
    return Color(float((hex >> 24) & 0xff) / 255.0f, float((hex >> 16) & 0xff) / 255.0f,
                 float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f);
}
/// Blend of two colours, t in 0..1.
constexpr Color Mix(const Color& a, const Color& b, float t) {
    return a + (b - a) * t;
}

} // namespace engine::render
