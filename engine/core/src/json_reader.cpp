// JSON pull reader: strict RFC 8259 syntax, escapes and surrogate pairs decoded, numbers kept
// apart as integers or fractions, arrays and nested objects checked and kept raw.
#include "json_reader.h"

#include "engine/core/hex.h"
#include "engine/core/utf8.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::json {

namespace {
// Reads JSON front to back with one moving position and builds no tree. A caller opens an object
// with BeginObject, loops over NextMember and takes each value before asking for the next key;
// ReadValue checks arrays and inner objects and keeps them as raw text. The first failure is
// stored with its byte position, and BeginObject, NextMember and ReadValue then refuse to go on. A
// false from NextMember thus means either the end of the object or an error.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

/// Nonzero when some byte of `w` is below `n` (n <= 128).
constexpr uint64_t HasLess(uint64_t w, uint8_t n) {
    // A byte below n wraps and gets its high bit set: 0x1F - 0x20 gives 0xFF, while 0x20 - 0x20
    // gives 0. ~w drops bytes that had the bit already. A borrow can also flag the byte above, but
    // only when a lower byte really was below n, so zero or nonzero is exact.
    return (w - kOnes * n) & ~w & kHighs;
}
constexpr uint64_t HasZero(uint64_t w) {
    return HasLess(w, 1);
}

/// Length of the run of plain ASCII string bytes at `p` (none of '"', '\\', a control character
/// or a byte of a multi-byte sequence).
size_t PlainRun(const char* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step: a signed "less than 0x20" catches both the control characters and the
    // bytes from 0x80 up.
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmplt_epi8(v, space));
        // Bit k of the mask stands for byte k, so the count of trailing zeros is the offset of the
        // first stop byte: mask 0x0008 gives 3.
        if (const int mask = _mm_movemask_epi8(stop))
            return i + size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    // Only tells that a stop byte is somewhere in the eight; the byte loop below finds which. XOR
    // with a repeated character turns its matches into zero bytes.
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (HasLess(w, 0x20) | HasZero(w ^ (kOnes * '"')) | HasZero(w ^ (kOnes * '\\')) | (w & kHighs))
            break;
    }
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            break;
    }
    return i;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::String:
        return "a string";
    case Kind::Integer:
        return "an integer";
    case Kind::Fraction:
        return "a fraction";
    case Kind::Boolean:
        return "a boolean";
    case Kind::Null:
        return "null";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    return "a value";
}

Reader::Reader(std::string_view text) : m_text(text) {
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") // a byte-order mark some editors write
        m_pos = 3;
}

void Reader::SkipSpace() {
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return;
        ++m_pos;
    }
}

// Keeps the first error only, so the message points at where reading went wrong. Returns false so
// that callers can fail in one statement.
bool Reader::Fail(std::string_view what) {
    if (m_error.empty())
        m_error = std::string(what) + " at byte " + std::to_string(m_pos);
    return false;
}

bool Reader::Expect(char c) {
    SkipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
        ++m_pos;
        return true;
    }
    return Fail(m_pos < m_text.size() ? std::string("expected '") + c + "'" : "unexpected end");
}

bool Reader::AtEnd() {
    SkipSpace();
    return m_pos == m_text.size();
}

bool Reader::NextIsObject() {
    SkipSpace();
    return m_pos < m_text.size() && m_text[m_pos] == '{';
}

bool Reader::BeginObject() {
    if (Failed() || !Expect('{'))
        return false;
    // The stack has one entry per object still open, so its size is the current depth.
    if (m_firstMember.size() >= size_t(kMaxDepth))
        return Fail("nested too deeply");
    m_firstMember.push_back(true);
    return true;
}

bool Reader::NextMember(std::string& key) {
    if (Failed() || m_firstMember.empty())
        return false;
    SkipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == '}') {
        ++m_pos;
        m_firstMember.pop_back();
        return false;
    }
    // A comma is required before every member but the first. A key must follow it, so a trailing
    // comma as in {"a":1,} fails with "expected a key".
    if (!m_firstMember.back() && !Expect(','))
        return false;
    m_firstMember.back() = false;
    SkipSpace();
    if (m_pos >= m_text.size() || m_text[m_pos] != '"')
        return Fail("expected a key");
    return ReadString(key) && Expect(':');
}

// Expects m_pos on the opening quote and skips it unchecked. Plain runs are copied in bulk; the
// byte that stops a run is then handled by its kind before the next run starts.
bool Reader::ReadString(std::string& out, bool* validUtf8) {
    out.clear();
    if (validUtf8)
        *validUtf8 = true;
    ++m_pos; // the opening quote
    for (;;) {
        const size_t run = PlainRun(m_text.data() + m_pos, m_text.size() - m_pos);
        out.append(m_text.data() + m_pos, run);
        m_pos += run;
        if (m_pos >= m_text.size())
            return Fail("unterminated string");
        const char c = m_text[m_pos];
        if (c == '"') {
            ++m_pos;
            return true;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Checked here, so the text needs no second pass; a broken byte is kept and reported.
            uint32_t cp = 0;
            const size_t len = DecodeUtf8(m_text, m_pos, cp);
            if (len == 0 && validUtf8)
                *validUtf8 = false;
            // A malformed sequence advances by one byte, so the loop makes progress and decoding
            // resumes at the next byte.
            out.append(m_text.data() + m_pos, len == 0 ? 1 : len);
            m_pos += len == 0 ? 1 : len;
            continue;
        }
        if (c != '\\')
            return Fail("control character in a string");
        if (++m_pos >= m_text.size())
            return Fail("unterminated string");
        switch (m_text[m_pos++]) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            auto hex4 = [this](uint32_t& v) {
                if (m_pos + 4 > m_text.size())
                    return false;
                v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = HexDigit(m_text[m_pos + k]);
                    if (h < 0)
                        return false;
                    v = v << 4 | uint32_t(h);
                }
                m_pos += 4;
                return true;
            };
            uint32_t cp = 0;
            if (!hex4(cp))
                return Fail("bad \\u escape");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                uint32_t low = 0;
                if (m_text.substr(m_pos, 2) != "\\u" || (m_pos += 2, !hex4(low)) || low < 0xDC00 ||
                    low > 0xDFFF)
                    return Fail("lone surrogate");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                return Fail("lone surrogate");
            }
            AppendUtf8(out, cp);
            break;
        }
        default:
            return Fail("bad escape");
        }
    }
}

// Checks the JSON grammar by hand and converts afterwards, since from_chars and strtod accept
// forms that JSON forbids. ReadValue sends any other first character here, so stray text ends in
// "bad number".
bool Reader::ReadNumber(Value& out) {
    const size_t start = m_pos;
    const std::string_view t = m_text;
    auto digits = [&] {
        const size_t from = m_pos;
        while (m_pos < t.size() && IsDigit(t[m_pos]))
            ++m_pos;
        return m_pos > from;
    };
    out.negative = m_pos < t.size() && t[m_pos] == '-';
    if (out.negative)
        ++m_pos;
    // A leading zero stands alone: in 012 the number ends after the 0, and the rest is left for
    // the next check to reject.
    if (m_pos < t.size() && t[m_pos] == '0')
        ++m_pos;
    else if (!digits())
        return Fail("bad number");
    bool fraction = false;
    if (m_pos < t.size() && t[m_pos] == '.') {
        ++m_pos;
        fraction = true;
        if (!digits())
            return Fail("bad number");
    }
    if (m_pos < t.size() && (t[m_pos] == 'e' || t[m_pos] == 'E')) {
        ++m_pos;
        // An exponent alone makes it a fraction, so 1e3 is not an integer.
        fraction = true;
        if (m_pos < t.size() && (t[m_pos] == '+' || t[m_pos] == '-'))
            ++m_pos;
        if (!digits())
            return Fail("bad number");
    }
    out.raw = t.substr(start, m_pos - start);
    const char* first = t.data() + start;
    const char* last = t.data() + m_pos;
    if (!fraction) {
        out.kind = Kind::Integer;
        // When the number does not fit, from_chars leaves the integer untouched; beyond64 records
        // this and raw keeps the digits.
        const auto [ptr, ec] = std::from_chars(first, last, out.integer);
        out.beyond64 = ec == std::errc::result_out_of_range;
        return true;
    }
    out.kind = Kind::Fraction;
#if __cpp_lib_to_chars >= 201611L
    const auto [ptr, ec] = std::from_chars(first, last, out.fraction);
    if (ec == std::errc::result_out_of_range) // strtod gives the infinity or the zero it stands for
        out.fraction = std::strtod(std::string(out.raw).c_str(), nullptr);
#else
    // A standard library without floating-point from_chars (the browser build's): strtod reads
    // the same JSON number in the "C" locale, out-of-range ones included.
    out.fraction = std::strtod(std::string(out.raw).c_str(), nullptr);
#endif
    return true;
}

bool Reader::ReadLiteral(std::string_view word) {
    if (m_text.substr(m_pos, word.size()) != word)
        return Fail("bad literal");
    m_pos += word.size();
    return true;
}

// Walks an array or object to its closing bracket, checking syntax without keeping the contents.
// The first call's depth is the number of objects opened by BeginObject, so both kinds of nesting
// share one limit.
bool Reader::SkipComposite(int depth) {
    if (depth >= kMaxDepth)
        return Fail("nested too deeply");
    const char open = m_text[m_pos++];
    const char close = open == '[' ? ']' : '}';
    SkipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == close) {
        ++m_pos;
        return true;
    }
    Value item;
    for (;;) {
        if (open == '{') {
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                return Fail("expected a key");
            if (!ReadString(m_scratch) || !Expect(':'))
                return false;
        }
        SkipSpace();
        // Nested brackets recurse from here with depth + 1. Going through ReadValue would restart
        // the depth at the open-object count, and the limit would not stop deep nesting.
        if (m_pos < m_text.size() && (m_text[m_pos] == '[' || m_text[m_pos] == '{')) {
            if (!SkipComposite(depth + 1))
                return false;
        } else if (!ReadValue(item)) {
            return false;
        }
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == close) {
            ++m_pos;
            return true;
        }
        if (!Expect(','))
            return false;
    }
}

bool Reader::ReadValue(Value& out) {
    if (Failed())
        return false;
    SkipSpace();
    if (m_pos >= m_text.size())
        return Fail("unexpected end");
    const size_t start = m_pos;
    // Clears leftovers, because one Value may serve many reads, as in SkipComposite.
    out = Value{};
    bool ok = true;
    switch (m_text[m_pos]) {
    case '"':
        out.kind = Kind::String;
        ok = ReadString(out.text, &out.validUtf8);
        break;
    case '[':
    case '{':
        out.kind = m_text[m_pos] == '[' ? Kind::Array : Kind::Object;
        ok = SkipComposite(int(m_firstMember.size()));
        break;
    case 't':
        out.kind = Kind::Boolean;
        out.boolean = true;
        ok = ReadLiteral("true");
        break;
    case 'f':
        out.kind = Kind::Boolean;
        ok = ReadLiteral("false");
        break;
    case 'n':
        out.kind = Kind::Null;
        ok = ReadLiteral("null");
        break;
    default:
        ok = ReadNumber(out);
        break;
    }
    // Covers the value as written, so a string keeps its quotes and escapes here while text holds
    // the decoded form.
    out.raw = m_text.substr(start, m_pos - start);
    return ok;
}

} // namespace engine::json
