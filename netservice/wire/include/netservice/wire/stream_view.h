// The view an encoded state-stream message is for, read from its first field without decoding the
// rest: what a transport needs to keep only the latest sample of each view while a socket is busy.
#pragma once

#include "netservice/wire/types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace netservice {

// The view of an encoded Stream message, or nothing when the bytes are not one (or its view id is
// not an integer in the range of a view id, in whatever integer form). Reads at most the header
// and eleven bytes.
std::optional<ViewId> StreamViewOf(std::span<const std::uint8_t> message);

} // namespace netservice
