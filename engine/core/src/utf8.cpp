// UTF-8 decoding, checking, counting and cleaning.
#include "engine/core/utf8.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Everything here rests on DecodeUtf8, which reads one code point and reports its length or 0,
// except the count, which only looks at byte classes. Validation stops at the first 0, while
// cleaning steps over the bad byte and goes on.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool Printable(uint32_t cp) {
    return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
}
} // namespace

// The caller must keep i below s.size(), as the first byte is read unchecked. On a 0 return cp may
// hold a partial value.
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    uint32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b))
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, so they are refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0; // overlong, out of range or a surrogate
    return len;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        if (i + 8 <= s.size()) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            // No high bit set in eight bytes means eight ASCII characters, skipped at once; memcpy
            // allows the read at any alignment.
            if ((w & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(s, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

size_t CountCodePoints(std::string_view utf8) {
    size_t n = 0;
    // Each code point has exactly one byte that is not a continuation, so valid text needs no
    // decoding.
    for (unsigned char c : utf8)
        n += !IsContinuation(c);
    return n;
}

std::string SanitizeTextInput(std::string_view utf8, size_t maxCodePoints) {
    std::string out;
    // The first branch also keeps a huge limit from overflowing the multiplication by 4.
    out.reserve(maxCodePoints > utf8.size() ? utf8.size() : std::min(utf8.size(), maxCodePoints * 4));
    size_t i = 0, kept = 0;
    while (i < utf8.size() && kept < maxCodePoints) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            ++i; // skip the broken byte and resynchronise
            continue;
        }
        if (Printable(cp)) {
            out.append(utf8.substr(i, len));
            ++kept;
        }
        i += len;
    }
    return out;
}

} // namespace engine
