// Parsing and choosing the relay address.
#include "game/netview/relay_address.h"

#include "engine/core/log.h"
#include "engine/core/page_origin.h"

#include <cctype>
#include <charconv>

namespace game::net {

// Turns HOST:PORT text into a relay address and picks which source of one wins. The choice goes
// from the command-line flag to the environment variable, then the loading page, then the embedded
// default, and stops at the first source present. A malformed flag or variable ends it with no
// address, while a malformed page parameter only logs a warning and gives way to the page's own
// host and port.
std::optional<RelayAddress> ParseRelayAddress(std::string_view text) {
    // Splits at the last colon. A colon left in the host fails the character check below, so
    // "::1:80" is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size())
        return std::nullopt;
    const std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    constexpr size_t kMaxHostLength = 253; // the longest DNS name
    if (host.size() > kMaxHostLength)
        return std::nullopt;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            return std::nullopt;
    // The whole port text must be digits: "80x" stops short of the end, "65536" fails the range
    // test, and a number too big for unsigned sets ec.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
        return std::nullopt;
    RelayAddress address;
    address.host = std::string(host);
    address.port = static_cast<std::uint16_t>(value);
    address.embeddedDefault = false;
    return address;
}

std::optional<RelayAddress> ChooseRelay(const std::string& flag, const char* environment, bool hostLan,
                                        std::string* error) {
    const auto parse = [&](std::string_view text, const char* source) -> std::optional<RelayAddress> {
        auto parsed = ParseRelayAddress(text);
        if (!parsed && error)
            *error = std::string(source) + " wants HOST:PORT, e.g. 192.168.1.20:17777";
        return parsed;
    };
    if (!flag.empty())
        return parse(flag, "--relay");
    if (environment && *environment)
        return parse(environment, kRelayEnvironmentVariable);
    if (const auto page = engine::LoadingPage()) {
        std::optional<RelayAddress> address;
        if (const auto asked = engine::PageParameter("relay")) {
            address = ParseRelayAddress(*asked);
            if (!address)
                engine::LogWarning("?relay= wants HOST:PORT, e.g. 192.168.1.20:8080; the page's own "
                                   "address is used");
        }
        // Reached with no ?relay= parameter or with a malformed one.
        if (!address) {
            address = RelayAddress{};
            address->host = page->host;
            address->port = page->port;
            address->embeddedDefault = false;
        }
        address->webSocket = true;
        return address;
    }
    RelayAddress address;
    address.hostLan = hostLan;
    return address;
}

} // namespace game::net
