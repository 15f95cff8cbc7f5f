// The machine's LAN addresses, from the interface list (getifaddrs); the browser has none to give.
#include "engine/core/lan_addresses.h"

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

namespace engine {

// Walks the interface list and returns the IPv4 address of each interface that is up and not
// loopback, as dotted text; a failed query, or the browser build, gives an empty list.
std::vector<std::string> LanAddresses() {
    std::vector<std::string> addresses;
#ifndef __EMSCRIPTEN__
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may have no address at all, so the null test must come before the family is
        // read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            (i->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            addresses.emplace_back(text);
    }
    freeifaddrs(list);
#endif
    return addresses;
}

} // namespace engine
