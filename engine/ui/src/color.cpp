// Colour helpers: hex parsing and packing for the draw lists.
#include "engine/ui/color.h"

#include "engine/core/hex.h"

#include <algorithm>

namespace engine::ui {

// Parses six or eight hex digits, with an optional leading #, into a Color, and packs a Color into
// 32 bits with red in the lowest byte. Bad length or digits yield nullopt.
std::optional<Color> ParseHexColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[i] = hi * 16 + lo;
    }
    return ColorFromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

uint32_t PackColor(const Color& c) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

} // namespace engine::ui
