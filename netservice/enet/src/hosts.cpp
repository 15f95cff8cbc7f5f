// ENet's initialisation, and opening the relay's listening ENet hosts with their limits.
#include "netservice/enet/hosts.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sys/socket.h>

namespace netservice {

bool EnsureEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok)
            std::atexit(enet_deinitialize);
    });
    return ok;
}

void ApplyHostLimits(ENetHost* host, const HostLimits& limits) {
    host->maximumPacketSize = limits.maxPacketBytes;
    host->maximumWaitingData = limits.maxWaitingDataBytes;
    host->duplicatePeers =
        std::clamp<std::size_t>(limits.maxPeersPerAddress, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    if (limits.socketBufferBytes > 0) {
        // A busy relay takes bursts of thousands of datagrams; the kernel caps the size at
        // net.core.rmem_max / wmem_max unless the process may force it.
        int bytes = limits.socketBufferBytes;
        if (setsockopt(host->socket, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
            setsockopt(host->socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        if (setsockopt(host->socket, SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes) != 0)
            setsockopt(host->socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    }
}

namespace {
// enet_host_create() binds its socket before we could set SO_REUSEPORT, so create the host
// unbound and bind it here.
ENetHost* OpenOne(const ENetAddress& address, std::size_t peers, bool shared) {
    ENetHost* host = enet_host_create(nullptr, peers, 3, 0, 0);
    if (!host)
        return nullptr;
    int one = 1;
    if (shared && setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) {
        enet_host_destroy(host);
        return nullptr;
    }
    if (enet_socket_bind(host->socket, &address) != 0 ||
        enet_socket_get_address(host->socket, &host->address) != 0) {
        enet_host_destroy(host);
        return nullptr;
    }
    return host;
}
} // namespace

std::vector<ENetHost*> OpenListenHosts(const std::string& bindAddress, std::uint16_t port, std::size_t count,
                                       std::size_t peersPerHost, const HostLimits& limits,
                                       std::uint16_t& boundPort) {
    std::vector<ENetHost*> hosts;
    if (!EnsureEnet() || count == 0)
        return hosts;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0 &&
        enet_address_set_host(&address, bindAddress.c_str()) != 0)
        return hosts;
    address.port = port;
    peersPerHost = std::clamp<std::size_t>(peersPerHost, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    for (std::size_t i = 0; i < count; ++i) {
        ENetHost* host = OpenOne(address, peersPerHost, count > 1);
        if (!host) {
            for (ENetHost* h : hosts)
                enet_host_destroy(h);
            hosts.clear();
            return hosts;
        }
        ApplyHostLimits(host, limits);
        address.port = host->address.port; // the others share the port the first one got
        hosts.push_back(host);
    }
    boundPort = address.port;
    return hosts;
}

} // namespace netservice
