// UTF-8 text: decoding one code point, checking whole texts, counting code points, and cleaning
// typed text (what an input field accepts, and what a stored copy of such text is held to).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Decodes the code point at byte `i` of `s` into `cp`; returns its length in bytes, 0 for a
/// malformed sequence (overlong, a surrogate, past U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& cp);
/// Whether the whole text is well-formed UTF-8; ASCII runs are checked eight bytes at a time.
bool IsValidUtf8(std::string_view text);
/// Number of code points in valid UTF-8 text.
size_t CountCodePoints(std::string_view utf8);
/// Keeps only well-formed UTF-8 sequences of printable characters (no C0/C1 controls), the first
/// `maxCodePoints` of them; the rest of the input is not looked at.
std::string SanitizeTextInput(std::string_view utf8, size_t maxCodePoints = SIZE_MAX);

} // namespace engine
