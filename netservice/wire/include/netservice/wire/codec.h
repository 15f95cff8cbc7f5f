// Internal MessagePack helpers (include only from the service's own sources) shared by the protocol and the
// stream payloads: a writer that appends to a byte vector, and checked readers of unpacked objects.
#pragma once

#include "netservice/wire/decoding.h"
#include "netservice/wire/value.h"

#include <msgpack.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netservice::detail {

// MessagePack extension types of our own values.
constexpr std::int8_t kExtVec3 = 1;
constexpr std::int8_t kExtQuat = 2;

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void Array(std::uint32_t n);
    void Int(std::int64_t v);
    void F32(float v);
    void F64(double v);
    void Bool(bool v);
    void Str(std::string_view s);
    void Bin(std::span<const std::uint8_t> b);
    void V3(const Vec3& v);
    void Q(const Quat& q);
    void Val(const Value& v);
    void Vals(const Values& vs);

    // Byte sink for the MessagePack packer.
    void write(const char* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads one value (an array only at depth 0). Returns Ok or the failure.
DecodeStatus ReadValue(const msgpack::object& o, const WireLimits& lim, bool allowArray, Value& out);

} // namespace netservice::detail
