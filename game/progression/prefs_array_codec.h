// Integer arrays in the preference store: one string value holding the Base64 text of a byte
// block made of a type code (1 = Int32) and the elements as little-endian int32, four bytes each.
// The count follows from the length. This layout is what earlier versions of the game stored, so
// it must stay byte for byte as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Prefs;
}

namespace game {

class PrefsArrayCodec {
public:
    PrefsArrayCodec() = delete;

    /// Element type codes of the stored block (byte 0).
    enum class ArrayType : uint8_t { Int32 = 1 };

    /// Stores the array under `key`; always true.
    static bool SetIntArray(engine::Prefs& prefs, std::string_view key, std::span<const int32_t> intArray);
    /// The array under `key`; empty when the key is absent (silently) or its value is rejected
    /// (with one logged error naming the key).
    static std::vector<int32_t> GetIntArray(const engine::Prefs& prefs, std::string_view key);
    /// An array as read with a bound on what is decoded.
    struct StoredIntArray {
        std::vector<int32_t> values; // the first elements, at most the bound
        size_t storedCount = 0;      // how many the stored value holds
    };
    /// As GetIntArray, decoding at most `maxCount` elements (the rest of a longer value is not
    /// looked at, so the cost is bounded whatever is stored); none, after the same logged error,
    /// when the stored value is rejected, so a caller can tell a damaged value from an absent one.
    static std::optional<StoredIntArray> ReadIntArray(const engine::Prefs& prefs, std::string_view key,
                                                      size_t maxCount);

    /// The stored text of an array, e.g. [0, 3] -> "AQAAAAADAAAA".
    static std::string Encode(std::span<const int32_t> intArray);

    /// Standard Base64 (RFC 4648, "+" and "/", "=" padding, no line breaks).
    static std::string Base64Encode(std::span<const uint8_t> bytes);
    /// None for text that is not canonical padded Base64.
    static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);
};

} // namespace game
