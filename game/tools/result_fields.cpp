// Field values of the runners' result lines.
#include "game/tools/result_fields.h"

#include <algorithm>
#include <cstdio>

namespace game {

namespace {
// Turns a value into the text of a result field: NeedsQuotes decides, and FieldValue copies the
// value or builds its quoted, escaped form.
bool NeedsQuotes(std::string_view value) {
    if (value.empty())
        return true;
    return std::any_of(value.begin(), value.end(), [](char ch) {
        // Where char is signed, bytes beyond ASCII are negative and would pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        return c == '=' || c == '"' || c == '\\' || c < 0x20 || c == 0x7f;
    });
}
} // namespace

std::string FieldValue(std::string_view value) {
    if (!NeedsQuotes(value))
        return std::string(value);
    std::string out = "\"";
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Byte 0x1b becomes \x1b, two digits even for small values; a '=' is kept as it is, so
            // a=b becomes "a=b".
            if (c < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace game
