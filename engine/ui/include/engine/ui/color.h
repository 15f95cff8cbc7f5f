// Colours of the UI: RGBA floats in 0..1 (engine::Vec4), with helpers for hex strings and
// byte values.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::ui {

using Color = Vec4;

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

/// Colour from byte channels 0..255.
constexpr Color ColorFromBytes(int r, int g, int b, int a = 255) {
    return Color(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

/// Parses "#RRGGBB" or "#RRGGBBAA" (the '#' is optional, hex digits in either case).
std::optional<Color> ParseHexColor(std::string_view hex);

/// Packs to 0xAABBGGRR, the byte order ImGui draws with; channels are clamped to 0..1.
uint32_t PackColor(const Color& c);

/// Channel-wise product, used for tints.
inline Color Multiply(const Color& a, const Color& b) {
    return a * b;
}

} // namespace engine::ui
