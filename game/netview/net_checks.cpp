// Checks on values from peers.
#include "game/netview/net_checks.h"

#include <cmath>

namespace game::net {

namespace {
bool Within(float x, float limit) {
    return std::isfinite(x) && std::fabs(x) <= limit;
}

/// Length of the UTF-8 sequence starting with `lead`, 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}
/// The code point of the valid UTF-8 sequence of `n` bytes at `s`.
char32_t CodePoint(const unsigned char* s, std::size_t n) {
    if (n == 1)
        return s[0];
    char32_t cp = s[0] & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (s[k] & 0x3F);
    return cp;
}

/// Characters that change how text around them is shown without showing themselves: direction
/// marks, embeddings, overrides and isolates, zero-width spaces and joiners, invisible operators,
/// the soft hyphen, the byte-order mark. A name with them can read as another name, or reorder a
/// line it is printed in.
bool IsFormatCharacter(char32_t cp) {
    return cp == 0x00AD || cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF ||
           (cp >= 0xFFF9 && cp <= 0xFFFB);
}
} // namespace

bool FiniteWithin(const netservice::Vec3& v, float limit) {
    return Within(v.x, limit) && Within(v.y, limit) && Within(v.z, limit);
}

bool ToEngineChecked(const netservice::Vec3& v, engine::Vec3& out, float limit) {
    if (!FiniteWithin(v, limit))
        return false;
    out = engine::Vec3(v.x, v.y, v.z);
    return true;
}

bool ToEngineChecked(const netservice::Quat& q, engine::Quat& out) {
    if (!Within(q.x, 2.0f) || !Within(q.y, 2.0f) || !Within(q.z, 2.0f) || !Within(q.w, 2.0f))
        return false;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.5f || length > 1.5f)
        return false;
    out = engine::Quat(q.w / length, q.x / length, q.y / length, q.z / length);
    return true;
}

std::string CleanNickname(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < maxChars;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = SequenceLength(lead);
        bool valid = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ++i; // a stray byte: dropped
            continue;
        }
        const char32_t cp = CodePoint(reinterpret_cast<const unsigned char*>(text.data() + i), n);
        const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                              (cp >= 0xD800 && cp <= 0xDFFF);
        const bool control = overlong || cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || IsFormatCharacter(cp);
        if (!control) {
            out.append(text.substr(i, n));
            ++chars;
        }
        i += n;
    }
    return out;
}

} // namespace game::net
