// The characters the UI font draws: the glyph ranges the font atlas is built with, and a check an
// input field can refuse other characters with (they would show as "?").
#pragma once

#include <cstdint>

namespace engine::ui {

/// Inclusive code point ranges: Latin-1, general punctuation (typographic quotes), the euro sign
/// and arrows.
inline constexpr uint32_t kFontGlyphRanges[][2] = {
    {0x0020, 0x00FF},
    {0x2010, 0x205E},
    {0x20AC, 0x20AC},
    {0x2190, 0x2193},
};

/// Whether the UI font has a glyph for `codePoint`.
constexpr bool FontDraws(uint32_t codePoint) {
    for (const auto& range : kFontGlyphRanges)
        if (codePoint >= range[0] && codePoint <= range[1])
            return true;
    return false;
}

} // namespace engine::ui
