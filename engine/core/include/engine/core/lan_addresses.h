// The machine's addresses on its local networks, for telling other devices where to connect.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// The IPv4 addresses of the network interfaces that are up, loopback left out; none in the
/// browser build.
std::vector<std::string> LanAddresses();

} // namespace engine
