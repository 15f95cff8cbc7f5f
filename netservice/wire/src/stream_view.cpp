// Reading a stream message's view id from its bytes (see stream_view.h).
#include "netservice/wire/stream_view.h"

#include "netservice/wire/protocol.h"

#include <cstdint>

namespace netservice {

std::optional<ViewId> StreamViewOf(std::span<const std::uint8_t> b) {
    MsgType type{};
    if (Decoder::PeekType(b, type) != DecodeStatus::Ok || type != MsgType::Stream)
        return std::nullopt;
    // The fields are one MessagePack array; the view id comes first, in its shortest encoding.
    std::size_t i = kHeaderSize;
    if (b.size() <= i + 1 || (b[i] & 0xf0) != 0x90)
        return std::nullopt;
    std::uint8_t t = b[++i];
    ++i;
    if (t <= 0x7f)
        return static_cast<ViewId>(t);
    if (t >= 0xe0)
        return static_cast<ViewId>(static_cast<std::int8_t>(t));
    // Any integer form the decoder takes: a client may send a small id in a wider form.
    std::size_t n = 0;
    bool negative = false;
    switch (t) {
    case 0xcc:
        n = 1;
        break;
    case 0xcd:
        n = 2;
        break;
    case 0xce:
        n = 4;
        break;
    case 0xcf:
        n = 8;
        break;
    case 0xd0:
        n = 1, negative = true;
        break;
    case 0xd1:
        n = 2, negative = true;
        break;
    case 0xd2:
        n = 4, negative = true;
        break;
    case 0xd3:
        n = 8, negative = true;
        break;
    default:
        return std::nullopt;
    }
    if (b.size() < i + n)
        return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < n; ++k)
        v = (v << 8) | b[i + k];
    if (negative && n < 8 && (v & (std::uint64_t{1} << (8 * n - 1))))
        v |= ~((std::uint64_t{1} << (8 * n)) - 1); // sign-extend
    auto value = static_cast<std::int64_t>(v);
    if (!negative && v > static_cast<std::uint64_t>(INT32_MAX))
        return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<ViewId>(value);
}

} // namespace netservice
