// Where the program was loaded from, when a web page loaded it (the browser build): the page's
// host and port, and its query parameters. On the desktop there is no page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct PageOrigin {
    std::string host;       ///< the page's host name or address
    std::uint16_t port = 0; ///< its port (80 or 443 when the address names none)
};

/// The page's origin; nothing on the desktop.
std::optional<PageOrigin> LoadingPage();

/// The value of ?name=value in the page's address; nothing when absent or on the desktop.
std::optional<std::string> PageParameter(std::string_view name);

} // namespace engine
