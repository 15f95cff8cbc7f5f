// State-stream payload writing and reading.
#include "netservice/wire/stream.h"

#include "netservice/wire/codec.h"

namespace netservice {

// Packs values back to back into a byte buffer and takes them out one at a time in the same order.
// No count or separator is stored, so the reader finds each next value from where the last one
// ended.
void StreamWriter::Write(const Value& v) {
    detail::Writer w(bytes_);
    w.Val(v);
}

bool StreamReader::Next(Value& out) {
    if (failed_ || offset_ >= bytes_.size())
        return false;
    // Payloads are small; a fresh zone per value keeps the reader self-contained.
    static const WireLimits kLimits;
    msgpack::zone zone(512);
    std::size_t off = offset_;
    try {
        bool referenced = false;
        msgpack::unpack_limit limit(kLimits.maxArrayItems, 16, kLimits.maxStringBytes, 0, 32, 2);
        msgpack::object o = msgpack::unpack(zone, reinterpret_cast<const char*>(bytes_.data()), bytes_.size(),
                                            off, referenced, nullptr, nullptr, limit);
        if (detail::ReadValue(o, kLimits, true, out) != DecodeStatus::Ok) {
            failed_ = true;
            return false;
        }
    } catch (const std::exception&) {
        failed_ = true;
        return false;
    }
    // Moved only after the value is accepted, so a failed read leaves the position at the value
    // that failed.
    offset_ = off;
    return true;
}

} // namespace netservice
