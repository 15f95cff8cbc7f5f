// ENet set-up shared by the client's and the relay's ENet transports and the benchmarks: ENet's
// initialisation, opening a listening port on several ENet hosts (one host holds at most 4095
// peers), and the hardening limits applied to each host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;

namespace netservice {

// Initialises ENet once per process (thread-safe, idempotent). Returns false on failure.
bool EnsureEnet();

struct HostLimits {
    std::size_t maxPacketBytes = 4096;       // largest packet a peer may send or be sent
    std::size_t maxWaitingDataBytes = 16384; // bytes a peer may have queued for the application
    std::size_t maxPeersPerAddress = 64;     // concurrent connections from one IP address
    int socketBufferBytes = 0;               // kernel socket buffers; 0 keeps the ENet default (256 KiB)
};

// Opens `count` ENet hosts bound to the same address and port (SO_REUSEPORT: the kernel spreads
// clients over them by their address and port, and keeps each client on one host). Port 0 picks
// a free port, returned in boundPort. Each host has peersPerHost peers (at most 4095). On failure
// everything opened is closed again and an empty vector is returned.
std::vector<ENetHost*> OpenListenHosts(const std::string& bindAddress, std::uint16_t port, std::size_t count,
                                       std::size_t peersPerHost, const HostLimits& limits,
                                       std::uint16_t& boundPort);

void ApplyHostLimits(ENetHost* host, const HostLimits& limits);

} // namespace netservice
