// The relay's web door: the web port (the browser build's files, and WebSocket clients on one path)
// with its sockets as connections, in the same rooms and under the same limits as the ENet ones.
#pragma once

#include "connection.h"

#include "netservice/relay/server.h"

#include <memory>

namespace netservice::detail {

// Opens the web port the settings ask for (webPort, webRoot, on bindAddress); null (after logging
// why) when it cannot be bound. boundPort receives the port (the one picked, with port 0).
std::unique_ptr<Door> OpenWebDoor(const ServerSettings& cfg, std::uint16_t& boundPort);

} // namespace netservice::detail
