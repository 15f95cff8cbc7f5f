// The browser page's safe-area insets (page_safe_area.h).
#include "page_safe_area.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, PageSafeArea, (float* out), {
    if (typeof Module.splashSafeArea !== 'function') return 0;
    var a = Module.splashSafeArea(); // top, right, bottom, left
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = +a[i] || 0;
    return 1;
});
// clang-format on

} // namespace
#endif

namespace engine::ui {

std::optional<SafeArea> ReadPageSafeArea() {
#ifdef __EMSCRIPTEN__
    float a[4] = {};
    if (PageSafeArea(a))
        return SafeArea{.left = a[3], .top = a[0], .right = a[1], .bottom = a[2]};
#endif
    return std::nullopt;
}

} // namespace engine::ui
