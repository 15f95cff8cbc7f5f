// Reading a stream message's view id from its bytes (see stream_view.h).
#include "netservice/wire/stream_view.h"

#include "netservice/wire/protocol.h"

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
    case 0xd0:
        n = 1, negative = true;
        break;
    case 0xd1:
        n = 2, negative = true;
        break;
    case 0xd2:
        n = 4, negative = true;
        break;
    default:
        return std::nullopt;
    }
    if (b.size() < i + n)
        return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < n; ++k)
        v = (v << 8) | b[i + k];
    if (negative && n < 4 && (v & (1u << (8 * n - 1))))
        v |= ~((1u << (8 * n)) - 1); // sign-extend
    return static_cast<ViewId>(v);
}

} // namespace netservice
