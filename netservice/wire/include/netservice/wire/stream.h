// State-stream payloads: the owner of a view appends typed values, the readers take them out in
// the same order. The encoding is a sequence of MessagePack values.
#pragma once

#include "netservice/wire/value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace netservice {

class StreamWriter {
public:
    void Write(const Value& v);
    StreamWriter& operator<<(const Value& v) {
        Write(v);
        return *this;
    }
    void Clear() { bytes_.clear(); }
    bool Empty() const { return bytes_.empty(); }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a received payload. A malformed or exhausted payload yields no more values; the typed
// readers then return their fallback, so a reader never fails on bad input.
class StreamReader {
public:
    explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // The next value, or false when there is none (end or malformed data).
    bool Next(Value& out);
    template <class T> T Read(T fallback) {
        Value v;
        if (!Next(v))
            return fallback;
        return v.Or<T>(fallback);
    }
    bool Failed() const { return failed_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

} // namespace netservice
