// What decoding from the wire may run into: the upper bounds it checks every length against, and
// the outcome of one decode. Shared by the message decoder and the payload readers below it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netservice {

// Upper bounds applied while decoding. The server takes them from its settings.
struct WireLimits {
    std::size_t maxNameBytes = 64;    // room, template, remote-call, level, key, version, user id
    std::size_t maxStringBytes = 256; // string values and property values
    std::size_t maxValues = 16;       // arguments of a call, items of instantiation data
    std::size_t maxArrayItems = 64;   // items of one array value
    std::size_t maxViewsPerObject = 8;
    std::size_t maxPlayers = 64;        // entries of a room's player list
    std::size_t maxPayloadBytes = 1024; // one state-stream message's payload
};

enum class DecodeStatus : std::uint8_t {
    Ok = 0,
    TooShort, // shorter than the header
    BadMagic,
    BadVersion, // another protocol version
    UnknownType,
    Malformed,     // not valid MessagePack, wrong field count or field type, trailing bytes
    LimitExceeded, // a string, list or payload longer than the limits allow
    OutOfRange,    // an enum, id or number outside its range
};
const char* ToString(DecodeStatus s);

} // namespace netservice
