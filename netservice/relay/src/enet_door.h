// The relay's ENet door: one or more ENet hosts sharing the listening port, and their peers as
// connections.
#pragma once

#include "connection.h"

#include "netservice/relay/server.h"

#include <memory>

namespace netservice::detail {

// Opens the listening port as the settings ask; null (after logging why) when it cannot be bound.
// boundPort receives the port (the one picked, with port 0). localHosts: this machine's match
// hosts connect in numbers, so the server alone caps connections per address.
std::unique_ptr<Door> OpenEnetDoor(const ServerSettings& cfg, bool localHosts, std::uint16_t& boundPort);

} // namespace netservice::detail
