// The loading page's origin and query parameters, read from the page's location in the browser
// build; nothing on the desktop.
#include "engine/core/page_origin.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(char*, PageLocationPart, (const char* part), {
    var text = UTF8ToString(part) === 'host' ? location.hostname
             : location.port || (location.protocol === 'https:' ? '443' : '80');
    return allocateUTF8(text);
});
EM_JS(char*, PageQueryValue, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});
// clang-format on

std::optional<std::string> Take(char* text) {
    if (!text)
        return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}

} // namespace

namespace engine {

std::optional<PageOrigin> LoadingPage() {
    PageOrigin origin;
    origin.host = Take(PageLocationPart("host")).value_or("");
    origin.port = static_cast<std::uint16_t>(std::atoi(Take(PageLocationPart("port")).value_or("0").c_str()));
    if (origin.host.empty() || origin.port == 0)
        return std::nullopt;
    return origin;
}

std::optional<std::string> PageParameter(std::string_view name) {
    return Take(PageQueryValue(std::string(name).c_str()));
}

} // namespace engine

#else

namespace engine {

std::optional<PageOrigin> LoadingPage() {
    return std::nullopt;
}

std::optional<std::string> PageParameter(std::string_view) {
    return std::nullopt;
}

} // namespace engine

#endif
