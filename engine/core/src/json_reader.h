// A pull reader for JSON text, for the preference file: objects are walked member by member,
// every other value is read whole (strings decoded, numbers parsed, arrays and nested objects
// checked and kept as their raw text). One pass, no tree; long strings are scanned eight bytes at
// a time, so a large file costs little more than reading it. Nesting is limited (kMaxDepth) so a
// hostile file cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

enum class Kind { String, Integer, Fraction, Boolean, Null, Array, Object };

/// One value as read.
struct Value {
    Kind kind = Kind::Null;
    std::string text;      // String: the decoded text
    bool validUtf8 = true; // String: whether `text` is well-formed UTF-8
    long long integer = 0; // Integer, when it fits 64 bits
    bool beyond64 = false; // Integer: too large for 64 bits (the sign is in `negative`)
    bool negative = false; // Integer
    double fraction = 0.0; // Fraction (may be infinite when beyond a double)
    bool boolean = false;  // Boolean
    std::string_view raw;  // the value's JSON text as it stands in the input
};

/// "a string", "an array", ... for log lines.
const char* KindName(Kind kind);

class Reader {
public:
    static constexpr int kMaxDepth = 256;

    explicit Reader(std::string_view text);

    /// Enters the object that comes next; false (and Failed()) when the next value is no object.
    bool BeginObject();
    /// Reads the next member's key of the innermost object entered; false at its end (which is
    /// left) or on an error.
    bool NextMember(std::string& key);
    /// Whether the next value is an object (nothing is consumed).
    bool NextIsObject();
    /// Reads the next value whole.
    bool ReadValue(Value& out);
    /// True when only whitespace is left.
    bool AtEnd();

    bool Failed() const { return !m_error.empty(); }
    /// What went wrong and where ("expected ':' at byte 17").
    const std::string& Error() const { return m_error; }

private:
    void SkipSpace();
    bool Fail(std::string_view what);
    bool Expect(char c);
    bool ReadString(std::string& out, bool* validUtf8 = nullptr);
    bool ReadNumber(Value& out);
    bool ReadLiteral(std::string_view word);
    bool SkipComposite(int depth);

    std::string_view m_text;
    size_t m_pos = 0;
    std::vector<bool> m_firstMember; // per entered object: no member read yet
    std::string m_error;
    std::string m_scratch;
};

} // namespace engine::json
