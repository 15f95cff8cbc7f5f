// Where the relay is: a HOST:PORT given on the command line or in SPLASHBRAWL_RELAY, or, with
// neither, the embedded default: the relay on 127.0.0.1:17777, started inside this process when
// nobody else runs one there (listening on every interface with --host-lan, for a LAN game).
// A game loaded by a web page has no UDP and hosts no relay: it reaches the relay over a
// WebSocket on the page's own origin, or on the page's ?relay=HOST:PORT.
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
    /// The port is a relay's web port, reached over a WebSocket (a game loaded by a web page).
    bool webSocket = false;
    /// The browser build's folder, served by the embedded relay on a TCP port of the same number
    /// as its UDP port; empty: no web port.
    std::string webRoot;
};

/// Parses "HOST:PORT" (a name or IPv4 address, a port 1-65535). Nothing on a malformed text.
std::optional<RelayAddress> ParseRelayAddress(std::string_view text);

/// The relay to use: `flag` (--relay) first, then `environment` (may be null), then the loading
/// page's relay (its ?relay=HOST:PORT, else its origin), else the embedded default. A malformed
/// flag or variable gives nothing and a message in `error`.
std::optional<RelayAddress> ChooseRelay(const std::string& flag, const char* environment, bool hostLan,
                                        std::string* error);

} // namespace game::net
