// Where the relay is: a HOST:PORT given on the command line or in SPLASHBRAWL_RELAY, or, with
// neither, the embedded default: the relay on 127.0.0.1:17777, started inside this process when
// nobody else runs one there (listening on every interface with --host-lan, for a LAN game).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::net {

inline constexpr const char* kRelayEnvironmentVariable = "SPLASHBRAWL_RELAY";
inline constexpr std::uint16_t kDefaultRelayPort = 17777;

struct RelayAddress {
    std::string host = "127.0.0.1";
    std::uint16_t port = kDefaultRelayPort;
    /// Nothing was given: use the loopback relay, or host it when nobody does.
    bool embeddedDefault = true;
    /// The embedded relay listens on all interfaces (other machines of the LAN may join).
    bool hostLan = false;
    /// How long a connection attempt may wait for the relay's answer.
    int connectTimeoutMs = 5000;
};

/// Parses "HOST:PORT" (a name or IPv4 address, a port 1-65535). Nothing on a malformed text.
std::optional<RelayAddress> ParseRelayAddress(std::string_view text);

/// The relay to use: `flag` (--relay) first, then `environment` (may be null), else the embedded
/// default. A malformed value gives nothing and a message in `error`.
std::optional<RelayAddress> ChooseRelay(const std::string& flag, const char* environment, bool hostLan,
                                        std::string* error);

} // namespace game::net
