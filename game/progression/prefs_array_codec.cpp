// Integer-array codec of the preference store and the Base64 it rides on.
#include "game/progression/prefs_array_codec.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <algorithm>
#include <cstdint>

namespace game {

namespace {
// Turns int32 arrays into Base64 text for string preferences and back. Writing builds a byte
// block, one type byte and then four bytes per element, and encodes it. Reading first works out
// the element count from the text's length, then decodes just the prefix it needs and checks the
// type byte before it rebuilds the values.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string PrefsArrayCodec::Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // Zero, one or two bytes are left; they fill the high end of the 24 bits and the rest stays
    // zero. One byte gives two characters and "==", so 0x01 becomes "AQ=="; two bytes give three
    // characters and one "=".
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2)
            v |= uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> PrefsArrayCodec::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int s[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the final group; elsewhere '=' falls
            // through to Sextet, which rejects it.
            if (c == '=' && last && k >= 2) {
                s[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) // data after padding
                return std::nullopt;
            s[k] = Sextet(c);
            if (s[k] < 0)
                return std::nullopt;
        }
        const uint32_t v = uint32_t(s[0]) << 18 | uint32_t(s[1]) << 12 | uint32_t(s[2]) << 6 | uint32_t(s[3]);
        // Each '=' drops one output byte. "AQ==" gives the sextets 0, 16, 0, 0, so v is 0x10000
        // and just the byte 1 comes out.
        out.push_back(uint8_t(v >> 16));
        if (padding < 2)
            out.push_back(uint8_t(v >> 8));
        if (padding < 1)
            out.push_back(uint8_t(v));
    }
    return out;
}

std::string PrefsArrayCodec::Encode(std::span<const int32_t> intArray) {
    std::vector<uint8_t> block(1 + 4 * intArray.size());
    block[0] = static_cast<uint8_t>(ArrayType::Int32);
    size_t pos = 1;
    for (const int32_t element : intArray) {
        // Shifts of the unsigned value give the least significant byte first on every host.
        const uint32_t u = static_cast<uint32_t>(element);
        for (int b = 0; b < 4; ++b)
            block[pos++] = static_cast<uint8_t>(u >> (8 * b));
    }
    return Base64Encode(block);
}

bool PrefsArrayCodec::SetIntArray(engine::Prefs& prefs, std::string_view key,
                                  std::span<const int32_t> intArray) {
    prefs.SetString(key, Encode(intArray));
    return true;
}

std::vector<int32_t> PrefsArrayCodec::GetIntArray(const engine::Prefs& prefs, std::string_view key) {
    // SIZE_MAX means no bound; the reader takes the smaller of it and the stored count before
    // multiplying, so it cannot overflow the size calculation.
    std::optional<StoredIntArray> stored = ReadIntArray(prefs, key, SIZE_MAX);
    return stored ? std::move(stored->values) : std::vector<int32_t>{};
}

std::optional<PrefsArrayCodec::StoredIntArray>
PrefsArrayCodec::ReadIntArray(const engine::Prefs& prefs, std::string_view key, size_t maxCount) {
    if (!prefs.HasKey(key))
        return StoredIntArray{};
    auto corrupt = [&] {
        engine::LogError(engine::Str("Corrupt preference file for ", key));
        return std::nullopt;
    };
    const std::string* text = prefs.FindString(key);
    if (!text) {
        prefs.GetString(key); // logs the type
        return corrupt();
    }
    // The block's length follows from the text's length and padding, before anything is decoded.
    // Text that is not Base64 at all is as unusable as a block of the wrong length.
    const size_t size = text->size();
    // Past this check there are at least four characters, so the looks back from the end stay
    // inside the text, and the length comes to at least 1, which keeps length - 1 from wrapping
    // below zero.
    if (size == 0 || size % 4 != 0)
        return corrupt();
    const size_t padding = (*text)[size - 1] != '=' ? 0 : (*text)[size - 2] != '=' ? 1 : 2;
    const size_t length = size / 4 * 3 - padding;
    // One type byte plus four per element: twelve characters without padding make 9 bytes, hence 2
    // elements; "AQ==" makes 1 byte, a valid empty array.
    if ((length - 1) % 4 != 0)
        return corrupt();
    StoredIntArray out;
    out.storedCount = (length - 1) / 4;
    const size_t count = std::min(out.storedCount, maxCount);
    // Whole groups of four characters up to the last byte needed; a cut group holds no padding.
    const size_t chars = std::min(size, (1 + 4 * count + 2) / 3 * 4);
    // With two stored elements and a bound of 1, 5 bytes are needed, so 8 of the 12 characters are
    // decoded. The cut makes that group the last one Base64Decode sees, where it would accept '=',
    // so padding in mid-text has to be caught here.
    if (chars < size && (*text)[chars - 1] == '=')
        return corrupt();
    const std::optional<std::vector<uint8_t>> block = Base64Decode(std::string_view(*text).substr(0, chars));
    if (!block || block->size() < 1 + 4 * count)
        return corrupt();
    if ((*block)[0] != static_cast<uint8_t>(ArrayType::Int32)) {
        engine::LogError(engine::Str(key, " is not a ", "Int32", " array"));
        return std::nullopt;
    }
    out.values.reserve(count);
    for (size_t i = 0, pos = 1; i < count; ++i, pos += 4) {
        uint32_t u = 0;
        for (int b = 0; b < 4; ++b)
            u |= uint32_t((*block)[pos + b]) << (8 * b);
        out.values.push_back(static_cast<int32_t>(u));
    }
    return out;
}

} // namespace game
